import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tallyra.Shell
import Tallyra.LegalSearch

// One document of a list: a card with the title and, right-aligned under it, unit and date.
// The row takes the focus the list gives the card, so that assistive technology follows the
// current row.
FocusScope {
    id: card
    objectName: "documentCard"

    required property int index
    required property string title
    required property string unit
    required property string time
    required property docItem doc
    property bool highlighted: false
    signal opened(docItem doc)

    // A fixed row height keeps the list's extent exact before every row has been built,
    // which the end-of-list check relies on.
    implicitHeight: 80

    Pane {
        id: pane
        x: 8
        y: 4
        width: card.width - 16
        height: card.height - 8
        padding: 0
        Material.elevation: 1
        Accessible.name: card.title

        ItemDelegate {
            id: row
            objectName: "documentRow"
            anchors.fill: parent
            focusPolicy: Qt.NoFocus
            focus: true
            highlighted: card.highlighted
            topPadding: 8
            bottomPadding: 8
            Accessible.name: card.title
            Accessible.description: card.unit + " " + card.time
            Accessible.selectable: true
            Accessible.selected: card.ListView.isCurrentItem
            onClicked: card.opened(card.doc)

            contentItem: Column {
                spacing: 4
                Label {
                    objectName: "documentTitle"
                    width: parent.width
                    // Remote values, shown as they are.
                    text: card.title
                    textFormat: Text.PlainText
                    font.pixelSize: 16
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Label {
                    objectName: "documentSubtitle"
                    width: parent.width
                    text: card.unit + "  " + card.time
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    color: ThemeModel.themeData.secondaryTextColor
                    horizontalAlignment: Text.AlignRight
                    elide: Text.ElideLeft
                    maximumLineCount: 1
                }
            }
        }
    }
}
