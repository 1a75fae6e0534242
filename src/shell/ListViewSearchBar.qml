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
            onAccepted: bar.search(text)

            background: Rectangle {
                implicitWidth: 120
                implicitHeight: 34
                radius: 5
                color: bar.Material.theme === Material.Dark ? Qt.rgba(1, 1, 1, 0.10) : Qt.rgba(0, 0, 0, 0.04)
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
            contentItem: MaterialIcon { name: "search"; color: "white"; size: 22 }
            onClicked: bar.search(field.text)
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
        }
    }
}
