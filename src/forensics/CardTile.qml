import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// A list row: a raised card holding a one-line tile. Children form the tile's title.
Pane {
    id: card
    property string name
    default property alias title: titleRow.data
    signal clicked()

    padding: 0
    Material.elevation: 1
    // The card around the row; a screen reader meets it as part of the row.
    Accessible.name: card.name

    ItemDelegate {
        width: card.availableWidth
        // The card is a focus scope: the row takes the focus the list gives the card.
        focus: true
        focusPolicy: Qt.StrongFocus
        Accessible.name: card.name
        // In a list, the current row is where assistive technology's focus and selection are.
        Accessible.selectable: true
        Accessible.selected: card.ListView.isCurrentItem
        contentItem: Item {
            implicitWidth: titleRow.implicitWidth
            implicitHeight: titleRow.implicitHeight
            Row {
                id: titleRow
                width: parent.width
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        onClicked: card.clicked()
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
    }
}
