import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tallyra.Shell

// One running upload in the overlay: its name and "取消" above its progress.
Column {
    id: line
    objectName: "uploadLine" + index
    required property int index
    required property string name
    required property double sent
    required property double total
    required property string progressText

    width: 280
    spacing: 4

    Item {
        width: parent.width
        height: cancelButton.height
        Text {
            objectName: "uploadLineName" + line.index
            anchors.left: parent.left
            anchors.right: cancelButton.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            // A file name is shown as it is, never as markup.
            text: line.name
            textFormat: Text.PlainText
            elide: Text.ElideMiddle
            color: "white"
            font.pixelSize: 13
            Accessible.role: Accessible.StaticText
            Accessible.name: line.name
        }
        Button {
            id: cancelButton
            objectName: "uploadCancel" + line.index
            anchors.right: parent.right
            flat: true
            topInset: 0
            bottomInset: 0
            height: 32
            text: "取消"
            Material.foreground: "white"
            Accessible.name: "取消上传 " + line.name
            onClicked: UploadList.cancel(line.index)
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
        }
    }
    ProgressBar {
        objectName: "uploadProgressBar" + line.index
        width: parent.width
        from: 0
        to: Math.max(1, line.total)
        value: line.sent
        Material.accent: "white"
        Accessible.name: line.name + " " + progressLabel.text
    }
    Text {
        id: progressLabel
        objectName: "uploadProgressText" + line.index
        visible: text !== ""
        anchors.horizontalCenter: parent.horizontalCenter
        color: "white"
        font.pixelSize: 13
        textFormat: Text.PlainText
        text: line.progressText
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
