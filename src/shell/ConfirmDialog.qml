import QtQuick
import Tallyra.Shell
import QtQuick.Controls
import QtQuick.Controls.Material

// Confirmation: "确认" with the question and the buttons "确定" and "取消".
Dialog {
    id: dialog
    objectName: "confirmDialog"
    property string contentText
    property bool confirmed: false

    title: "确认"
    modal: true
    // Created at run time, so the window's theme is applied here explicitly.
    Material.theme: ThemeModel.themeData.dark ? Material.Dark : Material.Light
    Material.foreground: ThemeModel.themeData.textColor
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: parent

    Label {
        objectName: "confirmContent"
        text: dialog.contentText
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        width: Math.min(implicitWidth, 480)
    }

    footer: DialogButtonBox {
        Button {
            objectName: "confirmOk"
            text: "确定"
            flat: true
            Accessible.name: "确定"
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
        Button {
            objectName: "confirmCancel"
            text: "取消"
            flat: true
            Accessible.name: "取消"
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
    }
    onAccepted: confirmed = true
    onOpened: footer.contentChildren[0].forceActiveFocus()
}
