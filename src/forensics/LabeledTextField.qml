import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// A one-line text field whose label lies in the field while it is empty and unfocused and
// floats above the text otherwise.
TextField {
    id: field
    property string label
    readonly property bool floating: activeFocus || text.length > 0

    topPadding: 22
    bottomPadding: 8
    Accessible.name: label

    Label {
        objectName: field.objectName + "Label"
        text: field.label
        x: field.leftPadding
        y: field.floating ? 2 : field.topPadding
        font.pixelSize: field.floating ? 12 : field.font.pixelSize
        color: field.activeFocus ? field.Material.accentColor : field.Material.hintTextColor
        Accessible.ignored: true
        Behavior on y { NumberAnimation { duration: 120 } }
    }
}
