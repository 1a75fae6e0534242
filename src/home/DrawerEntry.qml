import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tallyra.Shell

// A row of the drawer: a Material icon and a label, activated by tap, click, Space or Enter.
ItemDelegate {
    id: entry
    property string iconName

    width: parent ? parent.width : implicitWidth
    focusPolicy: Qt.StrongFocus
    Accessible.name: text

    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    HoverHandler { cursorShape: Qt.PointingHandCursor }

    contentItem: RowLayout {
        spacing: 24
        MaterialIcon {
            name: entry.iconName
            color: entry.Material.foreground
        }
        Label {
            text: entry.text
            textFormat: Text.PlainText
            Layout.fillWidth: true
            elide: Label.ElideRight
        }
    }
}
