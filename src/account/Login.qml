import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tallyra.Shell
import Tallyra.Account

// The sign-in screen. No title bar and no way back: after a sign-out the previous account's
// screens lie underneath and must stay out of reach.
Page {
    id: root
    objectName: "loginScreen"
    Accessible.name: "登录"

    LoginState { id: state }

    function submit() {
        state._loginSubmit(nameField.text, passwordField.text)
    }

    StackView.onActivated: nameField.forceActiveFocus()

    Column {
        anchors.centerIn: parent
        width: 300

        Image {
            objectName: "loginLogo"
            width: parent.width
            height: 40
            source: "assets/logo.png"
            fillMode: Image.PreserveAspectFit
            smooth: true
            Accessible.role: Accessible.Graphic
            Accessible.name: "Tallyra"
        }
        Item { width: 1; height: 20 }
        LabeledTextField {
            id: nameField
            objectName: "loginNameField"
            width: parent.width
            label: "用户名"
            focus: true
        }
        LabeledTextField {
            id: passwordField
            objectName: "loginPasswordField"
            width: parent.width
            label: "密码"
            echoMode: TextInput.Password
            passwordCharacter: "•"
            onAccepted: root.submit()
        }
        Item { width: 1; height: 30 }
        Button {
            objectName: "loginButton"
            width: 300
            text: "登     录"
            enabled: !state.busy
            Material.background: ThemeModel.themeData.buttonColor
            Material.foreground: "white"
            Accessible.name: "登录"
            onClicked: root.submit()
            Keys.onReturnPressed: root.submit()
            Keys.onEnterPressed: root.submit()
            ButtonBusyIndicator {
                objectName: "loginBusy"
                busy: state.busy
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        Item { width: 1; height: 30 }
        Label {
            objectName: "loginNotice"
            width: parent.width
            text: "目前Tallyra采用企业用户“邀请”开放方式，暂不支持用户自主注册"
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            // Dimmed black on the light theme, dimmed white on the dark one.
            color: ThemeModel.themeName === "light" ? Qt.rgba(0, 0, 0, 0.54) : Qt.rgba(1, 1, 1, 0.7)
        }
    }
}
