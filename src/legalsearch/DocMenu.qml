import QtQuick
import QtQuick.Controls
import Tallyra.Shell

// The document viewer's menu, opened by a right click or the Menu key: one entry a line, each
// doing what its key in the document does (Ctrl+C, Ctrl+A, Ctrl+F, Ctrl+S).
Menu {
    id: menu
    objectName: "docMenu"
    property bool hasSelection: false
    property bool canExport: true
    signal copyRequested()
    signal selectAllRequested()
    signal findRequested()
    signal exportRequested()

    PopupAccessibleName { popup: menu; value: "文档菜单" }

    MenuItem {
        objectName: "docMenuCopy"
        text: "复制"
        enabled: menu.hasSelection
        onTriggered: menu.copyRequested()
    }
    MenuItem {
        objectName: "docMenuSelectAll"
        text: "全选"
        onTriggered: menu.selectAllRequested()
    }
    MenuItem {
        objectName: "docMenuFind"
        text: "在文档中查找"
        onTriggered: menu.findRequested()
    }
    MenuItem {
        objectName: "docMenuExportPdf"
        text: "导出PDF"
        enabled: menu.canExport
        onTriggered: menu.exportRequested()
    }
}
