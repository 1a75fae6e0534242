import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tallyra.Shell
import Tallyra.LegalSearch

// The find bar of the document viewer: the text to find, "3/17", the previous and next
// match, and closing. Enter and F3 go to the next match, Shift+Enter and Shift+F3 to the
// previous one, Escape closes the bar.
ToolBar {
    id: bar
    objectName: "docFindBar"
    required property DocFind find
    signal closeRequested()

    // With a text, the bar looks for it.
    function focusField(text) {
        if (text)
            field.text = text
        field.forceActiveFocus(Qt.ShortcutFocusReason)
        field.selectAll()
    }

    Material.foreground: "white"
    Accessible.role: Accessible.ToolBar
    Accessible.name: "查找"
    Keys.onEscapePressed: closeRequested()

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 8
        spacing: 4

        TextField {
            id: field
            objectName: "findField"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            placeholderText: "在文档中查找"
            placeholderTextColor: "white"
            color: "white"
            selectByMouse: true
            leftPadding: 10
            rightPadding: 10
            topPadding: 6
            bottomPadding: 6
            font.pixelSize: 15
            Accessible.name: "在文档中查找"
            HoverTip { target: field; text: "在文档中查找 (Ctrl+F)"; focused: false }
            onTextChanged: bar.find.text = text
            Keys.onPressed: (event) => {
                const back = event.modifiers & Qt.ShiftModifier
                switch (event.key) {
                case Qt.Key_Return:
                case Qt.Key_Enter:
                case Qt.Key_F3:
                    if (back)
                        bar.find.previous()
                    else
                        bar.find.next()
                    break
                case Qt.Key_Escape:
                    bar.closeRequested()
                    break
                default:
                    return
                }
                event.accepted = true
            }
            background: Rectangle {
                implicitWidth: 120
                implicitHeight: 34
                radius: 5
                // As the title bar's search field: the white text reads at 4.5:1 on the blue.
                color: Qt.rgba(0, 0, 0, 0.25)
                border.width: field.activeFocus ? 2 : 1
                border.color: "white"
            }
        }
        Label {
            objectName: "findStatus"
            Layout.alignment: Qt.AlignVCenter
            Layout.minimumWidth: 48
            horizontalAlignment: Text.AlignHCenter
            text: bar.find.status
            color: "white"
            // Large text: reads at 3:1 on the bar's blue, as the title does.
            font.pixelSize: 18
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            // A count to read, never a place for the keyboard (nor, while empty, anything to read).
            Accessible.focusable: false
            Accessible.ignored: text === ""
        }
        Repeater {
            model: [
                { name: "findPrevious", icon: "keyboard_arrow_up", label: "上一个", keys: "Shift+F3" },
                { name: "findNext", icon: "keyboard_arrow_down", label: "下一个", keys: "F3" },
                { name: "findClose", icon: "close", label: "关闭查找", keys: "Esc" }
            ]
            delegate: ToolButton {
                id: findButton
                required property var modelData
                objectName: modelData.name
                Accessible.name: modelData.label
                HoverTip { target: findButton; text: findButton.modelData.label + " (" + findButton.modelData.keys + ")" }
                contentItem: MaterialIcon { name: modelData.icon; color: "white" }
                onClicked: {
                    if (modelData.name === "findPrevious")
                        bar.find.previous()
                    else if (modelData.name === "findNext")
                        bar.find.next()
                    else
                        bar.closeRequested()
                }
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
            }
        }
    }
}
