import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tallyra.LegalSearch

// One document of a list: a card with the title and, right-aligned under it, unit and date.
Item {
    id: card
    objectName: "documentCard"

    required property int index
    required property string title
    required property string unit
    required property string time
    required property docItem doc
    property bool highlighted: false
    signal opened(docItem doc)

    implicitHeight: pane.implicitHeight + 8

    Pane {
        id: pane
        x: 8
        y: 4
        width: card.width - 16
        padding: 0
        Material.elevation: 1

        ItemDelegate {
            id: row
            objectName: "documentRow"
            width: parent.width
            focusPolicy: Qt.NoFocus
            highlighted: card.highlighted
            topPadding: 10
            bottomPadding: 10
            Accessible.name: card.title
            onClicked: card.opened(card.doc)

            contentItem: Column {
                spacing: 6
                Label {
                    objectName: "documentTitle"
                    width: parent.width
                    text: card.title
                    font.pixelSize: 16
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
                Label {
                    objectName: "documentSubtitle"
                    width: parent.width
                    text: card.unit + "  " + card.time
                    font.pixelSize: 14
                    color: card.Material.secondaryTextColor
                    horizontalAlignment: Text.AlignRight
                    elide: Text.ElideLeft
                    maximumLineCount: 1
                }
            }
        }
    }
}
