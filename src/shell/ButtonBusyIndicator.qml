import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tallyra.Shell

// The mark of a button whose request is under way (the button is disabled meanwhile, so it
// takes no second press). Place it in the button, anchor it there and bind `busy`; while busy
// the button also reads as busy to assistive technology.
BusyIndicator {
    id: indicator
    property bool busy: false

    width: 20
    height: 20
    padding: 0
    visible: busy
    running: busy
    Material.accent: ThemeModel.themeData.accentColor
    Accessible.name: "正在处理"

    Binding {
        target: indicator.parent ? indicator.parent.AccessibleBusy : null
        property: "busy"
        value: indicator.busy
    }
}
