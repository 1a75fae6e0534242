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
        }
    }
    Component.onCompleted: configState.resolvedState()

    function confirm() {
        configState.confirm(hostField.text, userField.text, passwordField.text)
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.height + 20
        clip: true
        ScrollBar.vertical: ScrollBar {}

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
                text: "<b>移动取证</b> 是<b> 内网 </b>应用功能，需要连接到<b> Quenvar </b>移动取证模块"
                      + "<font color=\"red\">（需单独部署）</font>"
                      + "，然后将移动端照片/图片提交到审计信息平台，完成证据提交移动提交功能"
            }
            Item { width: 1; height: 5 }
            LabeledTextField {
                id: hostField
                objectName: "hostField"
                width: parent.width
                label: "管理系统地址"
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
                    objectName: "confirmButton"
                    text: "确定"
                    highlighted: true
                    // The same blue in both themes keeps the white text readable.
                    Material.accent: Material.color(Material.Blue)
                    Accessible.name: text
                    onClicked: root.confirm()
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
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
