import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tallyra.Shell
import Tallyra.LegalSearch

// A document read as Markdown: its HTML is converted and rendered with the theme's colours.
// The rendering comes in pieces, and only the pieces in sight are laid out; each piece is a
// document of its own for the keyboard and the screen reader, and the caret moves on from one
// piece to the next.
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
        visible: !state.ready
        text: "加载中..."
    }

    ListView {
        id: body
        objectName: "mdDocBody"
        anchors.fill: parent
        anchors.topMargin: 2
        visible: state.ready
        clip: true
        // The piece with the caret (the first at the start) is the screen's first useful control.
        focus: true
        keyNavigationEnabled: false
        model: state.pieces
        boundsBehavior: Flickable.StopAtBounds
        // Pieces just out of sight are made ahead, a few per frame, not all in the frame that
        // scrolls to them.
        cacheBuffer: Math.max(0, height)
        ScrollBar.vertical: ScrollBar {}

        function scrollTo(y) {
            contentY = Math.max(originY, Math.min(y, originY + contentHeight - height))
        }

        // Keeps the rectangle (in the piece's coordinates) in view.
        function reveal(piece, rect) {
            const top = piece.y + rect.y
            if (top < contentY)
                scrollTo(top)
            else if (top + rect.height > contentY + height)
                scrollTo(top + rect.height - height)
        }

        // Moves the caret into the piece at index, at its start or its end.
        function enterPiece(index, atEnd) {
            if (index < 0 || index >= count)
                return false
            currentIndex = index
            positionViewAtIndex(index, ListView.Contain)
            const piece = itemAtIndex(index)
            if (!piece)
                return false
            piece.forceActiveFocus(Qt.OtherFocusReason)
            piece.cursorPosition = atEnd ? piece.length : 0
            return true
        }

        // The keys a piece leaves unused: past its first or last line the caret goes on into the
        // next piece; the page keys scroll.
        Keys.onPressed: (event) => {
            switch (event.key) {
            case Qt.Key_Down:
            case Qt.Key_Right:
                if (!enterPiece(currentIndex + 1, false))
                    scrollTo(contentY + 40)
                break
            case Qt.Key_Up:
            case Qt.Key_Left:
                if (!enterPiece(currentIndex - 1, true))
                    scrollTo(contentY - 40)
                break
            case Qt.Key_PageDown: scrollTo(contentY + height); break
            case Qt.Key_PageUp: scrollTo(contentY - height); break
            default: return
            }
            event.accepted = true
        }

        // Keys for the whole document, seen before the piece with the caret takes them for
        // itself: Ctrl+Home and Ctrl+End go to the start and the end of the document.
        Item {
            id: documentKeys
            Keys.onPressed: (event) => {
                if (event.modifiers !== Qt.ControlModifier)
                    return
                if (event.key === Qt.Key_Home) {
                    body.positionViewAtBeginning()
                    body.enterPiece(0, false)
                } else if (event.key === Qt.Key_End) {
                    body.positionViewAtEnd()
                    body.enterPiece(body.count - 1, true)
                } else {
                    return
                }
                event.accepted = true
            }
        }

        delegate: DocumentText {
            id: piece
            required property string html
            required property real spaceAbove
            required property int index

            objectName: "mdDocText"
            focus: ListView.isCurrentItem
            width: ListView.view.width
            // The document's 16 units of space on every side: above the first piece, below
            // the last, beside each; between pieces, the space between their blocks.
            leftPadding: 16
            rightPadding: 16
            topPadding: index === 0 ? 16 : spaceAbove
            bottomPadding: index === body.count - 1 ? 16 : 0
            title: screen.doc.title
            onBackRequested: screen.StackView.view.pop()
            Keys.forwardTo: [documentKeys]
            // Material's dark theme sets the foreground, not the palette's text colour.
            color: screen.Material.foreground
            selectionColor: screen.Material.accentColor
            selectedTextColor: screen.Material.theme === Material.Dark ? "black" : "white"
            font.pixelSize: 15
            // Laid out once, at the final width, rather than first at no width and then again.
            text: width > 0 ? html : ""
            onActiveFocusChanged: {
                if (activeFocus)
                    body.currentIndex = index
            }
            // The page follows the caret as the keyboard moves it.
            onCursorRectangleChanged: {
                if (activeFocus)
                    body.reveal(piece, cursorRectangle)
            }
        }
    }
}
