import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tallyra.Shell
import Tallyra.LegalSearch

// A document's HTML shown as it is, on a white page in the standard light theme whatever
// the program's theme; only the title bar keeps the current primary colour.
Page {
    id: screen
    objectName: "webDocDetail"

    required property docItem doc

    Material.theme: Material.Light
    Material.foreground: Qt.rgba(0, 0, 0, 0.87)
    background: Rectangle { color: "white" }

    header: TitleBar {
        title: screen.doc.title
        background: Rectangle { color: screen.Material.primaryColor }
        onBackRequested: screen.StackView.view.pop()
    }

    Flickable {
        id: flick
        objectName: "webDocFlickable"
        anchors.fill: parent
        anchors.topMargin: 4
        clip: true
        contentWidth: width
        contentHeight: body.height
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ViewScrollBar {}

        Keys.onPressed: (event) => {
            const step = event.key === Qt.Key_PageDown ? height : event.key === Qt.Key_PageUp ? -height
                       : event.key === Qt.Key_Down ? 40 : event.key === Qt.Key_Up ? -40 : 0
            if (step === 0)
                return
            contentY = Math.max(0, Math.min(contentY + step, contentHeight - height))
            event.accepted = true
        }

        DocumentText {
            id: body
            objectName: "webDocText"
            // The document is the screen's first useful control.
            focus: true
            width: flick.width
            title: screen.doc.title
            onBackRequested: screen.StackView.view.pop()
            color: Qt.rgba(0, 0, 0, 0.87)
            text: screen.doc.content
        }
    }
}
