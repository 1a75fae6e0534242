import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tallyra.Shell

// A partner page: a title bar with the way back, and content on white in either theme.
Page {
    id: page
    default property alias content: body.data

    header: TitleBar {
        title: page.title
        onBackRequested: page.StackView.view.pop()
    }
    background: Rectangle { color: "white" }

    Item {
        id: body
        anchors.fill: parent
        // The page stays white in the dark theme; its texts keep the light theme's colours.
        Material.theme: Material.Light
        Material.foreground: "black"
    }
}
