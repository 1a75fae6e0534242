import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tallyra.Shell

// The action sheet of one task, over the lower part of the list. It is not modal: the list
// above stays usable, and tapping another row shows that task here instead. From the keyboard
// it holds on to the focus while open: Tab moves among its three controls, and Escape closes
// it wherever the focus is.
Pane {
    id: sheet
    objectName: "taskSheet"
    property string fileName
    property bool opened: false
    signal openResultRequested()
    signal deleteRequested()
    // hadFocus: the keyboard was in the sheet when it closed.
    signal closed(bool hadFocus)

    function open() {
        opened = true
        closeButton.forceActiveFocus()
    }
    function close() {
        if (!opened)
            return
        const hadFocus = activeFocus
        opened = false
        closed(hadFocus)
    }

    component SheetButton: ToolButton {
        padding: 0
        implicitWidth: 64
        implicitHeight: 64
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
    }

    visible: opened
    height: 150
    padding: 8
    Material.elevation: 8
    // The surface colour of dialogs, so that the sheet stands out from the list in both themes.
    Material.background: ThemeModel.themeName === "light" ? "white" : "#424242"
    Accessible.role: Accessible.Dialog
    Accessible.name: fileName

    Shortcut {
        sequence: "Esc"
        // Open and on the screen on show (a window shortcut also lives in hidden screens).
        enabled: sheet.visible
        onActivated: sheet.close()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 4

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: "grey"
        }
        Label {
            objectName: "sheetFileName"
            Layout.fillWidth: true
            text: sheet.fileName
            // A file name from the server, shown as it is.
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 16
            // The theme's blue in the light theme (darkened to read on white), white otherwise.
            color: ThemeModel.themeName === "light" ? ThemeModel.themeData.accentColor : "white"
        }
        Item { Layout.fillHeight: true }
        RowLayout {
            Layout.fillWidth: true
            Item { Layout.fillWidth: true }
            SheetButton {
                id: resultButton
                objectName: "sheetResultButton"
                Accessible.name: "下载结果"
                contentItem: Image { source: "assets/word.png"; sourceSize: Qt.size(64, 64) }
                onClicked: sheet.openResultRequested()
                KeyNavigation.tab: deleteButton
                KeyNavigation.backtab: closeButton
            }
            Item { Layout.fillWidth: true }
            SheetButton {
                id: deleteButton
                objectName: "sheetDeleteButton"
                Accessible.name: "删除"
                contentItem: Image { source: "assets/delete.png"; sourceSize: Qt.size(64, 64) }
                onClicked: sheet.deleteRequested()
                KeyNavigation.tab: closeButton
                KeyNavigation.backtab: resultButton
            }
            Item { Layout.fillWidth: true }
            SheetButton {
                id: closeButton
                objectName: "sheetCloseButton"
                Accessible.name: "关闭"
                contentItem: MaterialIcon { name: "arrow_back"; size: 32; color: sheet.Material.foreground }
                onClicked: sheet.close()
                KeyNavigation.tab: resultButton
                KeyNavigation.backtab: deleteButton
            }
            Item { Layout.fillWidth: true }
        }
    }
}
