import QtQuick
import QtQuick.Templates as T

// Names a popup (dialog, drawer) for assistive technology: set `value` to its name. Qt 6.4
// gives a popup no Accessible of its own; what a screen reader meets as the dialog is the
// popup's own item, the parent of its content.
Binding {
    required property T.Popup popup
    target: popup.contentItem.parent.Accessible
    property: "name"
}
