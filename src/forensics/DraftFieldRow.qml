import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// One row of the working-paper table: a 100-pixel label cell and a value cell. The value is
// plain text unless the row is given an item of its own (the statement field).
Row {
    id: row
    property string label
    property string value
    default property alias valueItem: valueHolder.data

    readonly property real cellPadding: 8
    readonly property bool hasValueItem: valueHolder.children.length > 0
    readonly property real valueWidth: width - 100 - spacing
    readonly property real cellHeight: Math.max(labelText.implicitHeight,
                                                hasValueItem ? valueHolder.childrenRect.height : valueText.implicitHeight)
                                       + 2 * cellPadding
    spacing: 1

    Rectangle {
        width: 100
        height: row.cellHeight
        color: row.Material.backgroundColor
        Label {
            id: labelText
            x: row.cellPadding
            y: row.cellPadding
            width: parent.width - 2 * row.cellPadding
            text: row.label
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
        }
    }
    Rectangle {
        width: row.valueWidth
        height: row.cellHeight
        color: row.Material.backgroundColor
        Label {
            id: valueText
            visible: !row.hasValueItem
            x: row.cellPadding
            y: row.cellPadding
            width: parent.width - 2 * row.cellPadding
            text: row.value
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
        }
        Item {
            id: valueHolder
            x: row.cellPadding
            y: row.cellPadding
            width: parent.width - 2 * row.cellPadding
            height: childrenRect.height
        }
    }
}
