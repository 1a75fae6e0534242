import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tallyra.Shell

// The mark of a button whose request is under way (the button is disabled meanwhile, so it
// takes no second press). Place it in the button and anchor it there.
BusyIndicator {
    width: 20
    height: 20
    padding: 0
    running: visible
    Material.accent: ThemeModel.themeData.accentColor
    Accessible.name: "正在处理"
}
