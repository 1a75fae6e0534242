import QtQuick
import QtQuick.Controls

// The scroll bar of a list, a page or a field. It takes no keyboard focus (the keys scroll what
// it belongs to), so it does not offer itself as a place for the keyboard to assistive
// technology either; it is named for a screen reader that meets it by pointer.
ScrollBar {
    Accessible.name: orientation === Qt.Vertical ? "垂直滚动条" : "水平滚动条"
    Accessible.focusable: false
}
