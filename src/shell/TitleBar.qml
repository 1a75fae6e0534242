import QtQuick
import Tallyra.Shell
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The title bar of a screen: back arrow (when the screen can be left), title, and actions.
// Where it shows the back arrow, Escape, Alt+Left, Backspace and the Back key go back too
// (a text field keeps Backspace for itself).
ToolBar {
    id: bar
    property string title
    property bool showBack: true
    // Off while something on the screen takes those keys for itself (an open sheet).
    property bool backKeysEnabled: true
    // What a screen reader calls the screen the bar heads: its title, unless a search field
    // stands in its place.
    property string screenName: title
    // Items placed at the right-hand end (buttons, a search field, ...).
    property alias actions: actionRow.data
    // Items that replace the title (a search field, ...).
    property alias titleContent: titleHolder.data
    signal backRequested()

    function focusBack() { backButton.forceActiveFocus() }

    Material.foreground: "white"
    Accessible.name: "标题栏"

    Binding {
        target: bar.parent ? bar.parent.Accessible : null
        property: "name"
        value: bar.screenName
    }

    Shortcut {
        sequences: ["Esc", "Alt+Left", "Backspace", "Back"]
        // Window shortcuts also live in the screens hidden under the top one: only the screen
        // on show goes back.
        enabled: bar.visible && bar.showBack && bar.backKeysEnabled
        onActivated: bar.backRequested()
    }

    RowLayout {
        anchors.fill: parent
        spacing: 4
        ToolButton {
            id: backButton
            objectName: "backButton"
            visible: bar.showBack
            Accessible.name: "返回"
            contentItem: MaterialIcon { name: "arrow_back"; color: "white" }
            onClicked: bar.backRequested()
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
        }
        Item {
            id: titleHolder
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: bar.showBack ? 0 : 16
            Label {
                objectName: "titleLabel"
                visible: titleHolder.children.length === 1
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                text: bar.title
                // Titles are often names from a server: shown as they are, never as markup.
                textFormat: Text.PlainText
                elide: Label.ElideRight
                font.pixelSize: 20
                color: "white"
            }
        }
        Row {
            id: actionRow
            Layout.alignment: Qt.AlignVCenter
            spacing: 4
        }
    }
}
