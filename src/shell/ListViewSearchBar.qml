import QtQuick
import Tallyra.Shell
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// A one-line search field with a magnifier button, drawn white for a title bar.
// Enter in the field and the magnifier both emit search() with the field's current text;
// screens may also read `text` directly.
Item {
    id: bar
    objectName: "listViewSearchBar"
    property alias text: field.text
    property string hint: "输入检索关键字"
    // The search button's tooltip, with the keys that do the same.
    property string searchTip: "搜索 (Enter)"
    signal search(string text)

    implicitWidth: 280
    implicitHeight: 40

    function focusField() { field.forceActiveFocus() }

    RowLayout {
        anchors.fill: parent
        spacing: 4

        TextField {
            id: field
            objectName: "searchField"
            // The screen's first useful control.
            focus: true
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            placeholderText: bar.hint
            placeholderTextColor: "white"
            color: "white"
            selectByMouse: true
            leftPadding: 10
            rightPadding: 10
            topPadding: 6
            bottomPadding: 6
            font.pixelSize: 15
            Accessible.name: bar.hint
            HoverTip { target: field; text: bar.hint + " (Ctrl+F)"; focused: false }
            onAccepted: bar.search(text)

            background: Rectangle {
                implicitWidth: 120
                implicitHeight: 34
                radius: 5
                // Dark enough under the white text and hint to read at 4.5:1 on the bar's blue.
                color: Qt.rgba(0, 0, 0, 0.25)
                border.width: field.activeFocus ? 2 : 1
                border.color: field.activeFocus ? bar.Material.primaryColor : "white"
            }
        }

        RoundButton {
            id: searchButton
            objectName: "searchButton"
            Layout.alignment: Qt.AlignVCenter
            implicitWidth: 30
            implicitHeight: 30
            radius: 15
            padding: 0
            topInset: 0
            bottomInset: 0
            leftInset: 0
            rightInset: 0
            flat: true
            Accessible.name: "搜索"
            HoverTip { target: searchButton; text: bar.searchTip }
            contentItem: MaterialIcon { name: "search"; color: "white"; size: 22 }
            onClicked: bar.search(field.text)
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
        }
    }
}
