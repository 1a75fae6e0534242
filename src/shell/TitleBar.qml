import QtQuick
import Tallyra.Shell
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The title bar of a screen: back arrow (when the screen can be left), title, and actions.
ToolBar {
    id: bar
    property string title
    property bool showBack: true
    // Items placed at the right-hand end (buttons, a search field, ...).
    property alias actions: actionRow.data
    // Items that replace the title (a search field, ...).
    property alias titleContent: titleHolder.data
    signal backRequested()

    Material.foreground: "white"

    RowLayout {
        anchors.fill: parent
        spacing: 4
        ToolButton {
            objectName: "backButton"
            visible: bar.showBack
            Accessible.name: "返回"
            contentItem: MaterialIcon { name: "arrow_back"; color: "white" }
            onClicked: bar.backRequested()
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
