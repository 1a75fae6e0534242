import QtQuick
import QtQuick.Controls

// Confirmation: "确认" with the question and the buttons "确定" and "取消".
Dialog {
    id: dialog
    objectName: "confirmDialog"
    property string contentText
    property bool confirmed: false

    title: "确认"
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: parent
    Accessible.name: "确认"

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
