import QtQuick
import Tallyra.Shell
import QtQuick.Controls

// One centred line under a list (e.g. "共120条").
Item {
    id: bottomBar
    objectName: "listViewBottomBar"
    property string text

    implicitWidth: label.implicitWidth + 32
    implicitHeight: label.implicitHeight + 16

    Label {
        id: label
        objectName: "bottomBarText"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 16)
        text: bottomBar.text
        textFormat: Text.PlainText
        font.pixelSize: 14
        maximumLineCount: 1
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
