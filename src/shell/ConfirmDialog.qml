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
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: parent

    PopupAccessibleName { popup: dialog; value: dialog.title }

    // Material draws a dialog's title bold; this one is of normal weight.
    header: Label {
        objectName: "confirmTitle"
        text: dialog.title
        padding: 24
        bottomPadding: 0
        font.pixelSize: 16
        font.bold: false
    }

    Label {
        objectName: "confirmContent"
        text: dialog.contentText
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        width: Math.min(implicitWidth, 480)
    }

    // "确定" first, then "取消", whatever the platform's usual button order.
    footer: Item {
        implicitHeight: buttons.implicitHeight + 16
        Accessible.role: Accessible.Grouping
        Accessible.name: "对话框按钮"
        Row {
            id: buttons
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            Button {
                id: okButton
                objectName: "confirmOk"
                text: "确定"
                flat: true
                Accessible.name: "确定"
                onClicked: dialog.accept()
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
            }
            Button {
                objectName: "confirmCancel"
                text: "取消"
                flat: true
                Accessible.name: "取消"
                onClicked: dialog.reject()
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
            }
        }
    }
    onAccepted: confirmed = true
    onOpened: okButton.forceActiveFocus()
}
