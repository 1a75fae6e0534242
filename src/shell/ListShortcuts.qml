import QtQuick
import QtQuick.Controls

// The keys of a list screen: F5 reloads the list, Ctrl+F goes to its search field. Only the
// screen on show answers them (window shortcuts also live in the screens under it).
Item {
    id: keys
    // The screen (a page of the navigation stack) the keys belong to.
    required property Item page
    signal reloadRequested()
    signal findRequested()

    readonly property bool onShow: page.StackView.status === StackView.Active

    Shortcut {
        sequence: "F5"
        enabled: keys.onShow
        onActivated: keys.reloadRequested()
    }
    Shortcut {
        sequences: [StandardKey.Find]
        enabled: keys.onShow
        onActivated: keys.findRequested()
    }
}
