import QtQuick
import Tallyra.Shell
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// Alert: a bold title (optionally after a round 40x40 image), plain text and one button.
Dialog {
    id: dialog
    objectName: "alertDialog"
    property string titleText
    property string contentText
    property url image

    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: parent
    width: Math.min(implicitWidth, parent ? parent.width - 48 : implicitWidth)

    PopupAccessibleName { popup: dialog; value: dialog.titleText || dialog.contentText }

    header: RowLayout {
        spacing: 0
        RoundImage {
            objectName: "alertImage"
            visible: dialog.image.toString() !== ""
            source: dialog.image
            radius: 40
            Layout.preferredWidth: 40
            Layout.preferredHeight: 40
            Layout.leftMargin: 24
            Layout.topMargin: 24
        }
        Label {
            objectName: "alertTitle"
            text: dialog.titleText
            textFormat: Text.PlainText
            font.bold: true
            font.pixelSize: 18
            Layout.leftMargin: dialog.image.toString() !== "" ? 10 : 24
            Layout.topMargin: 24
            Layout.rightMargin: 24
            Layout.alignment: Qt.AlignVCenter
        }
        Item { Layout.fillWidth: true }
    }

    Label {
        objectName: "alertContent"
        text: dialog.contentText
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        width: Math.min(implicitWidth, 480)
    }

    footer: DialogButtonBox {
        Accessible.name: "对话框按钮"
        Button {
            objectName: "alertOk"
            text: "确定"
            flat: true
            Accessible.name: "确定"
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
        }
    }
    onOpened: footer.contentChildren[0].forceActiveFocus()
}
