import QtQuick

// A glyph of the Material icon font, named by its ligature ("arrow_back", "refresh", ...).
Text {
    property string name
    property int size: 24
    text: name
    textFormat: Text.PlainText
    font.family: "Material Icons"
    font.pixelSize: size
    renderType: Text.QtRendering
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    Accessible.ignored: true
}
