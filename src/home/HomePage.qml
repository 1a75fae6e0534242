import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tallyra.Shell
import Tallyra.Home

// The tool grid. It cannot be left by going back: it offers no back action and ignores the
// back key; only pushing another route on top leaves it.
Page {
    id: root
    objectName: "homePage"

    header: TitleBar {
        title: "Tallyra"
        showBack: false
        actions: ToolButton {
            objectName: "drawerButton"
            Accessible.name: "打开菜单"
            contentItem: MaterialIcon { name: "menu"; color: "white" }
            onClicked: root.openDrawer()
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
        }
    }

    Keys.onBackPressed: (event) => { event.accepted = true }

    NavButtonModel { id: tools }

    Flickable {
        anchors.fill: parent
        contentHeight: grid.y + grid.height
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ViewScrollBar {}

        Grid {
            id: grid
            objectName: "toolGrid"
            y: 10
            width: parent.width
            columns: Platform.isDesktop() ? 4 : 2
            spacing: 19
            readonly property real cellWidth: (width - (columns - 1) * spacing) / columns

            Repeater {
                model: tools
                delegate: NavButton {
                    required property int index
                    objectName: "tool_" + index
                    // The first tool is the screen's first useful control.
                    focus: index === 0
                    width: grid.cellWidth
                    height: 125
                    onClicked: tools.activate(index)
                }
            }
        }
    }

    footer: Rectangle {
        objectName: "homeFooter"
        height: 20
        color: "white"
        Label {
            anchors.centerIn: parent
            text: AboutInfo.copyright
            textFormat: Text.PlainText
            font.pixelSize: 10
            // Grey that reads at 4.5:1 on the white strip (plain grey does not).
            color: "#757575"
        }
    }

    // The drawer and the About box are made when shown and dropped once closed.
    function openDrawer() {
        drawerLoader.active = true
        drawerLoader.item.open()
    }

    function showAbout() {
        aboutLoader.active = true
        aboutLoader.item.open()
    }

    Loader {
        id: drawerLoader
        active: false
        sourceComponent: NavDrawer {
            aboutAction: root.showAbout
            // Unless it was opened again meanwhile.
            onClosed: Qt.callLater(() => { drawerLoader.active = drawerLoader.item.visible })
        }
    }

    Loader {
        id: aboutLoader
        active: false
        sourceComponent: AboutBox {
            onClosed: Qt.callLater(() => { aboutLoader.active = aboutLoader.item.visible })
            onLicensesRequested: {
                close()
                root.StackView.view.push(licenseComponent)
            }
        }
    }

    Component { id: licenseComponent; LicensePage {} }
}
