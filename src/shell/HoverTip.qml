import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tallyra.Shell

// A control's tooltip, used instead of ToolTip: it shows while the pointer rests on the control
// and a while after the keyboard reaches it, hides on any click, key or wheel turn, and takes
// no input. While shown it is drawn over the window (above dialogs too), yet a click on it
// reaches the control under it: it is a plain item, not a popup, so it never holds a press.
Item {
    id: tip
    // The control the tip is about; declare the tip inside it.
    required property Item target
    property string text
    // When it shows; a caption passes its own hover (and no focus), a control keeps these.
    property bool hovered: target ? target.hovered === true : false
    property bool focused: target ? target.visualFocus === true : false
    readonly property alias shown: tipState.shown

    readonly property real gap: 4

    TipState {
        id: tipState
        hovered: tip.hovered && tip.text !== "" && tip.target.visible
        focused: tip.focused && tip.text !== "" && tip.target.visible
    }

    // Hidden, it stays with its control; shown, it stands in the window's overlay.
    parent: tipState.shown && target ? target.Overlay.overlay : target
    visible: tipState.shown
    z: 10000
    width: Math.min(Math.ceil(metrics.advanceWidth) + label.leftPadding + label.rightPadding,
                    parent ? parent.width - 2 * gap : Infinity)
    height: label.implicitHeight

    // Where the control is in the overlay, worked out again each time the tip shows.
    readonly property point origin: tipState.shown && parent && target && parent !== target
                                    ? target.mapToItem(parent, 0, 0) : Qt.point(0, 0)
    x: Math.max(gap, Math.min(origin.x + (target ? target.width - width : 0) / 2,
                              (parent ? parent.width : 0) - width - gap))
    // Above the control where there is room, else below it.
    y: origin.y - height - gap >= 0 ? origin.y - height - gap : origin.y + (target ? target.height : 0) + gap

    Material.theme: Material.Dark

    Rectangle {
        anchors.fill: parent
        radius: 2
        color: tip.Material.tooltipColor
        opacity: 0.9
    }
    TextMetrics { id: metrics; font: label.font; text: tip.text }
    Label {
        id: label
        width: tip.width
        text: tip.text
        // Tips often carry names from a server or a file: shown as they are.
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        topPadding: 6
        bottomPadding: 6
        leftPadding: 12
        rightPadding: 12
        font.pixelSize: 13
        color: tip.Material.foreground
    }
}
