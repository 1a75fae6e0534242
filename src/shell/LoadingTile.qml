import QtQuick
import Tallyra.Shell
import QtQuick.Controls

// A list's status row: a centred text, with a small busy indicator to its right while spinning.
Item {
    id: tile
    objectName: "loadingTile"
    property string text
    property bool spinning: false

    implicitWidth: row.implicitWidth + 32
    implicitHeight: Math.max(48, row.implicitHeight + 16)

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 8

        Label {
            objectName: "loadingTileText"
            anchors.verticalCenter: parent.verticalCenter
            text: tile.text
            textFormat: Text.PlainText
            font.pixelSize: 16
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        BusyIndicator {
            objectName: "loadingTileIndicator"
            anchors.verticalCenter: parent.verticalCenter
            visible: tile.spinning
            running: tile.spinning
            width: 12
            height: 12
            padding: 0
            Accessible.name: "加载中"
        }
    }
}
