import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tallyra.Shell
import Tallyra.LegalSearch

// A document read as Markdown: its HTML is converted and rendered with the theme's colours.
Page {
    id: screen
    objectName: "mdDocDetail"

    required property docItem doc

    MdDocDetailState {
        id: state
        content: screen.doc.content
    }

    header: TitleBar {
        title: screen.doc.title
        onBackRequested: screen.StackView.view.pop()
    }

    Label {
        objectName: "mdDocPlaceholder"
        anchors.centerIn: parent
        visible: !state.ready || body.length === 0 && state.rendered.length > 0
        text: "加载中..."
    }

    Flickable {
        id: flick
        objectName: "mdDocFlickable"
        anchors.fill: parent
        anchors.topMargin: 2
        visible: state.ready
        clip: true
        contentWidth: width
        contentHeight: body.height
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        function scrollTo(y) {
            contentY = Math.max(0, Math.min(y, contentHeight - height))
        }

        // The keys the document leaves unused scroll the page.
        Keys.onPressed: (event) => {
            switch (event.key) {
            case Qt.Key_Down: scrollTo(contentY + 40); break
            case Qt.Key_Up: scrollTo(contentY - 40); break
            case Qt.Key_PageDown: scrollTo(contentY + height); break
            case Qt.Key_PageUp: scrollTo(contentY - height); break
            case Qt.Key_Home: scrollTo(0); break
            case Qt.Key_End: scrollTo(contentHeight); break
            default: return
            }
            event.accepted = true
        }

        DocumentText {
            id: body
            objectName: "mdDocText"
            // The document is the screen's first useful control.
            focus: true
            width: flick.width
            padding: 16
            title: screen.doc.title
            onBackRequested: screen.StackView.view.pop()
            // Material's dark theme sets the foreground, not the palette's text colour.
            color: screen.Material.foreground
            selectionColor: screen.Material.accentColor
            selectedTextColor: screen.Material.theme === Material.Dark ? "black" : "white"
            font.pixelSize: 15
            // Laying out a long document is the costly step: it is done once, at the final
            // width, rather than first at no width and then again.
            text: width > 0 ? state.rendered : ""
            // The page follows the caret as the keyboard moves it.
            onCursorRectangleChanged: {
                if (activeFocus) {
                    if (cursorRectangle.y < flick.contentY)
                        flick.scrollTo(cursorRectangle.y)
                    else if (cursorRectangle.y + cursorRectangle.height > flick.contentY + flick.height)
                        flick.scrollTo(cursorRectangle.y + cursorRectangle.height - flick.height)
                }
            }
        }
    }
}
