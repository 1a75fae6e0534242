import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tallyra.Shell
import Tallyra.Forensics

// The entry screen of evidence collection: what the feature needs, the platform address and
// account, and the account check that leads to the project list.
Page {
    id: root
    objectName: "forensicsConfig"

    header: TitleBar {
        title: "移动取证"
        onBackRequested: root.StackView.view.pop()
    }

    ForensicsConfigState {
        id: configState
        onResolved: (host, user, password) => {
            hostField.text = host
            userField.text = user
            passwordField.text = password
            root.focusFirstEmptyField()
        }
    }
    Component.onCompleted: configState.resolvedState()

    function confirm() {
        configState.confirm(hostField.text, userField.text, passwordField.text)
    }

    // The keyboard starts where there is something to fill in; with everything filled, at "确定".
    function focusFirstEmptyField() {
        const empty = [hostField, userField, passwordField].find((field) => field.length === 0)
        if (empty)
            empty.focus = true
        else
            confirmButton.focus = true
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.height + 20
        clip: true
        ScrollBar.vertical: ViewScrollBar {}

        Column {
            id: column
            width: Platform.mobile ? 300 : 600
            anchors.horizontalCenter: parent.horizontalCenter

            Item { width: 1; height: 10 }
            Label {
                objectName: "forensicsExplanation"
                width: parent.width
                wrapMode: Text.Wrap
                textFormat: Text.StyledText
                color: ThemeModel.themeName === "dark" ? "white" : "black"
                // The theme's red: plain red reads under 4.5:1 on either background.
                text: "<b>移动取证</b> 是<b> 内网 </b>应用功能，需要连接到<b> Quenvar </b>移动取证模块"
                      + "<font color=\"" + ThemeModel.themeData.redTextColor + "\">（需单独部署）</font>"
                      + "，然后将移动端照片/图片提交到审计信息平台，完成证据提交移动提交功能"
                // A screen reader reads the words, not the markup.
                Accessible.name: text.replace(/<[^>]*>/g, "")
            }
            Item { width: 1; height: 5 }
            LabeledTextField {
                id: hostField
                objectName: "hostField"
                width: parent.width
                label: "管理系统地址"
                // Until the stored values are in, the first field is the first empty one.
                focus: true
                onAccepted: userField.forceActiveFocus()
            }
            Item { width: 1; height: 5 }
            LabeledTextField {
                id: userField
                objectName: "userField"
                width: parent.width
                label: "登录账户"
                onAccepted: passwordField.forceActiveFocus()
            }
            Item { width: 1; height: 5 }
            LabeledTextField {
                id: passwordField
                objectName: "passwordField"
                width: parent.width
                label: "登录密码"
                // Password echo also keeps the text from being copied or cut.
                echoMode: TextInput.Password
                passwordCharacter: "\u2022"
                inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                onAccepted: root.confirm()
            }
            Item { width: 1; height: 10 }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 20
                Button {
                    id: confirmButton
                    objectName: "confirmButton"
                    text: "确定"
                    highlighted: true
                    enabled: !configState.busy
                    // The same blue in both themes keeps the white text readable.
                    Material.accent: ThemeModel.themeData.buttonColor
                    Accessible.name: text
                    onClicked: root.confirm()
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                    rightPadding: configState.busy ? 40 : 16
                    ButtonBusyIndicator {
                        objectName: "confirmBusy"
                        busy: configState.busy
                        anchors.right: parent.right
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                Button {
                    objectName: "cancelButton"
                    text: "取消"
                    Accessible.name: text
                    onClicked: root.StackView.view.pop()
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                }
            }
        }
    }
}
