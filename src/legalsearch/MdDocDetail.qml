import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tallyra.Shell
import Tallyra.LegalSearch

// A document read as Markdown: its HTML is converted and rendered with the theme's colours.
// The rendering comes in pieces, and only the pieces in sight are laid out; each piece is a
// document of its own for the keyboard and the screen reader, and the caret moves on from one
// piece to the next. Ctrl+F finds text across all the pieces; Ctrl+plus, Ctrl+minus and Ctrl+0
// size the text.
Page {
    id: screen
    objectName: "mdDocDetail"

    required property docItem doc

    MdDocDetailState {
        id: state
        content: screen.doc.content
    }

    property bool findOpen: false

    DocFind {
        id: find
        objectName: "docFind"
        pieces: state.pieces
        onCurrentChanged: body.revealMatch()
    }

    ZoomLevel {
        id: textZoom
        objectName: "docZoom"
    }

    function openFind() {
        findOpen = true
        findBar.focusField()
    }

    // The keyboard goes back to the document, holding the current match as its selection (so
    // that Ctrl+C copies it).
    function closeFind() {
        findOpen = false
        const piece = find.currentPiece >= 0 ? body.itemAtIndex(find.currentPiece) : null
        if (piece) {
            body.currentIndex = find.currentPiece
            piece.forceActiveFocus(Qt.OtherFocusReason)
            piece.select(find.currentStart, find.currentEnd)
        } else if (body.currentItem) {
            body.currentItem.forceActiveFocus(Qt.OtherFocusReason)
        } else {
            body.forceActiveFocus(Qt.OtherFocusReason)
        }
    }

    header: TitleBar {
        title: screen.doc.title
        // Escape in the find bar closes the bar instead.
        backKeysEnabled: !findBar.activeFocus
        onBackRequested: screen.StackView.view.pop()
    }

    // Where the document's own keys do not reach (the title bar has the keyboard).
    Shortcut {
        sequences: [StandardKey.Find]
        enabled: screen.StackView.status === StackView.Active
        onActivated: screen.openFind()
    }

    // Ctrl+S: the document as a PDF, through the system's save dialog.
    Shortcut {
        objectName: "savePdfShortcut"
        sequences: [StandardKey.Save]
        enabled: screen.StackView.status === StackView.Active && !pdfSave.busy
        onActivated: pdfSave.start()
    }
    DocPdfSaveDialog {
        id: pdfSave
        doc: screen.doc
    }

    DocFindBar {
        id: findBar
        visible: screen.findOpen
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: visible ? implicitHeight : 0
        find: find
        onCloseRequested: screen.closeFind()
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
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.top: findBar.bottom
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
        ScrollBar.vertical: ViewScrollBar {}

        // Brings the current match into sight, a third of the way down the view.
        function revealMatch() {
            const index = find.currentPiece
            if (index < 0)
                return
            positionViewAtIndex(index, ListView.Contain)
            const piece = itemAtIndex(index)
            if (!piece)
                return
            const rect = piece.positionToRectangle(find.currentStart)
            scrollTo(piece.y + rect.y - height / 3)
        }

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

        Keys.forwardTo: [documentKeys]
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
        // itself: Ctrl+Home and Ctrl+End go to the start and the end of the document; Ctrl+F
        // opens the find bar, F3 and Shift+F3 go to the next and the previous match; Ctrl+plus,
        // Ctrl+minus and Ctrl+0 size the text.
        Item {
            id: documentKeys
            Keys.onPressed: (event) => {
                if (event.key === Qt.Key_F3 && screen.findOpen) {
                    if (event.modifiers & Qt.ShiftModifier)
                        find.previous()
                    else
                        find.next()
                    event.accepted = true
                    return
                }
                if (!(event.modifiers & Qt.ControlModifier))
                    return
                if (event.key === Qt.Key_F) {
                    screen.openFind()
                } else if (event.key === Qt.Key_Plus || event.key === Qt.Key_Equal) {
                    textZoom.zoomIn()
                } else if (event.key === Qt.Key_Minus) {
                    textZoom.zoomOut()
                } else if (event.key === Qt.Key_0) {
                    textZoom.reset()
                } else if (event.modifiers !== Qt.ControlModifier) {
                    return
                } else if (event.key === Qt.Key_Home) {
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
            font.pixelSize: Math.round(15 * textZoom.factor)
            // Laid out once, at the final width, rather than first at no width and then again.
            text: width > 0 ? html : ""
            onActiveFocusChanged: {
                if (activeFocus)
                    body.currentIndex = index
            }
            FindHighlight {
                document: piece.textDocument
                text: screen.findOpen ? find.text : ""
                currentStart: find.currentPiece === piece.index ? find.currentStart : -1
            }
            // The page follows the caret as the keyboard moves it.
            onCursorRectangleChanged: {
                if (activeFocus)
                    body.reveal(piece, cursorRectangle)
            }
        }
    }
}
