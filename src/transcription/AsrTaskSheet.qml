import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tallyra.Shell

// The action sheet of one task, over the lower part of the list. It is not modal: the list
// above stays usable, and tapping another row shows that task here instead.
Pane {
    id: sheet
    objectName: "taskSheet"
    property string fileName
    property bool opened: false
    signal openResultRequested()
    signal deleteRequested()
    signal closed()

    function open() {
        opened = true
        closeButton.forceActiveFocus()
    }
    function close() {
        if (!opened)
            return
        opened = false
        closed()
    }

    component SheetButton: ToolButton {
        padding: 0
        implicitWidth: 64
        implicitHeight: 64
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
        Keys.onEscapePressed: sheet.close()
    }

    visible: opened
    height: 150
    padding: 8
    Material.elevation: 8
    // The surface colour of dialogs, so that the sheet stands out from the list in both themes.
    Material.background: ThemeModel.themeName === "light" ? "white" : "#424242"
    Keys.onEscapePressed: close()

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
            elide: Text.ElideRight
            font.pixelSize: 16
            color: ThemeModel.themeName === "light" ? sheet.Material.primary : "white"
        }
        Item { Layout.fillHeight: true }
        RowLayout {
            Layout.fillWidth: true
            Item { Layout.fillWidth: true }
            SheetButton {
                objectName: "sheetResultButton"
                Accessible.name: "下载结果"
                contentItem: Image { source: "assets/word.png"; sourceSize: Qt.size(64, 64) }
                onClicked: sheet.openResultRequested()
            }
            Item { Layout.fillWidth: true }
            SheetButton {
                objectName: "sheetDeleteButton"
                Accessible.name: "删除"
                contentItem: Image { source: "assets/delete.png"; sourceSize: Qt.size(64, 64) }
                onClicked: sheet.deleteRequested()
            }
            Item { Layout.fillWidth: true }
            SheetButton {
                id: closeButton
                objectName: "sheetCloseButton"
                Accessible.name: "关闭"
                contentItem: MaterialIcon { name: "arrow_back"; size: 32; color: sheet.Material.foreground }
                onClicked: sheet.close()
            }
            Item { Layout.fillWidth: true }
        }
    }
}
