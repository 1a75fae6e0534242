import QtQuick
import Tallyra.Shell
import QtQuick.Controls

// The empty state of a list: a picture at its natural size over a grey text, centred in the
// space it is given. The text follows the list's load state: "加载中..." while a load is under
// way or to come, "无数据" when it found nothing, "加载失败，按F5重试" when it failed. Pass the
// picture as Qt.resolvedUrl("assets/...") from the file that names it: a relative address
// would be looked up beside this file.
Item {
    id: loadingLabel
    objectName: "loadingLabel"
    property url image
    property int loadState: LoadState.Loading

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight

    Column {
        id: column
        anchors.centerIn: parent
        spacing: 8

        Image {
            objectName: "loadingLabelImage"
            anchors.horizontalCenter: parent.horizontalCenter
            source: loadingLabel.image
            visible: loadingLabel.image.toString() !== ""
            Accessible.ignored: true
        }
        Label {
            objectName: "loadingLabelText"
            anchors.horizontalCenter: parent.horizontalCenter
            text: LoadState.placeholderText(loadingLabel.loadState)
            color: ThemeModel.themeData.secondaryTextColor
            font.pixelSize: 14
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
