import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// One cell of the home grid: the tool's icon over its title. The whole cell reacts to a tap,
// a click, Space or Enter.
AbstractButton {
    id: control
    required property string title
    required property string iconSource

    text: title
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: title

    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    HoverHandler { cursorShape: Qt.PointingHandCursor }

    contentItem: Item {
        Column {
            anchors.centerIn: parent
            spacing: 10
            Image {
                anchors.horizontalCenter: parent.horizontalCenter
                height: 40
                width: 40
                source: control.iconSource
                sourceSize.height: 80
                fillMode: Image.PreserveAspectFit
                smooth: true
            }
            Label {
                anchors.horizontalCenter: parent.horizontalCenter
                text: control.title
                textFormat: Text.PlainText
                font.pixelSize: 14
            }
        }
    }

    background: Rectangle {
        radius: 4
        color: control.down ? Qt.rgba(0.5, 0.5, 0.5, 0.2)
             : control.hovered ? Qt.rgba(0.5, 0.5, 0.5, 0.1) : "transparent"
        border.width: control.visualFocus ? 2 : 0
        border.color: control.Material.accentColor
    }
}
