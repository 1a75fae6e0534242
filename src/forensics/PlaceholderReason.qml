import QtQuick
import QtQuick.Controls

// Why a picture shows the placeholder, on a strip of its own so that it reads over the
// placeholder's light grey in both themes; nothing when there is no reason to give.
Rectangle {
    id: reason
    property string text
    property int pixelSize: 12

    visible: text !== ""
    implicitWidth: label.implicitWidth + 8
    implicitHeight: label.implicitHeight + 4
    color: "#616161"

    Label {
        id: label
        objectName: "placeholderReasonText"
        anchors.fill: parent
        anchors.margins: 2
        text: reason.text
        textFormat: Text.PlainText
        color: "white"
        font.pixelSize: reason.pixelSize
        // One line, smaller where the space is narrow (a thumbnail's box).
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 10
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
