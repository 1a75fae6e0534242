import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tallyra.Shell

// A one-line field whose label lies in the field while it is empty and floats above it once
// the field has focus or text. The right-button menu offers copy and cut only for shown text.
TextField {
    id: field
    property string label
    // What a screen reader calls the field. A password field is named from this property:
    // Qt hides Accessible.name on password fields (see accessibletext.h).
    property string accessibleName: label
    readonly property bool floated: activeFocus || length > 0
    readonly property bool textShown: echoMode === TextInput.Normal

    topPadding: 26
    placeholderText: floated ? "" : label
    placeholderTextColor: ThemeModel.themeData.secondaryTextColor
    selectByMouse: true
    Accessible.name: accessibleName

    Label {
        objectName: field.objectName + "Label"
        visible: field.floated
        text: field.label
        x: field.leftPadding
        y: 4
        font.pixelSize: 12
        color: field.activeFocus ? field.Material.accentColor : ThemeModel.themeData.secondaryTextColor
    }

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: (eventPoint) => contextMenu.popup()
    }

    // The toolkit's own labels, as Qt's text fields name these entries (in Chinese from Qt's
    // translations).
    Menu {
        id: contextMenu
        objectName: field.objectName + "Menu"
        MenuItem { id: cutItem; text: qsTranslate("QLineEdit", "Cu&t"); enabled: field.selectedText.length > 0; onTriggered: field.cut() }
        MenuItem { id: copyItem; text: qsTranslate("QLineEdit", "&Copy"); enabled: field.selectedText.length > 0; onTriggered: field.copy() }
        MenuItem { text: qsTranslate("QLineEdit", "&Paste"); enabled: field.canPaste; onTriggered: field.paste() }
        MenuItem { text: qsTranslate("QLineEdit", "Select All"); enabled: field.length > 0; onTriggered: field.selectAll() }
        Component.onCompleted: {
            if (!field.textShown) {
                removeItem(cutItem)
                removeItem(copyItem)
            }
        }
    }
}
