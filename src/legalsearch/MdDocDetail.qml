import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tallyra.Shell
import Tallyra.LegalSearch

// A document read as Markdown: its HTML is converted and rendered with the theme's colours.
// The rendering comes in pieces, and only the pieces in sight are laid out; one selection runs
// over all of them (DocSelection), made with the mouse or the keyboard, and is copied as text
// and HTML (DocCopier); the caret moves on from one piece to the next. Ctrl+F finds text across
// all the pieces; Ctrl+plus, Ctrl+minus and Ctrl+0 size the text.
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

    DocSelection {
        id: selection
        objectName: "docSelection"
        pieces: state.pieces
    }

    DocCopier {
        id: copier
        objectName: "docCopier"
        selection: selection
    }

    // A screen reader reads the document as one, from the first piece to the last.
    DocAccessibleText {
        id: accessibleText
        pieces: state.pieces
        onCaretRequested: (piece, position) => {
            selection.setCaret(piece, position)
            body.followActive()
        }
    }

    // Tables' pieces are laid out a few per frame, those in sight first.
    DocLayoutPacer {
        id: layoutPacer
        view: body
    }

    ZoomLevel {
        id: textZoom
        objectName: "docZoom"
    }

    // A short selection is what to look for.
    function openFind() {
        findOpen = true
        findBar.focusField(copier.shortText(100))
    }

    // The keyboard goes back to the document, holding the current match as its selection (so
    // that Ctrl+C copies it).
    function closeFind() {
        findOpen = false
        if (find.currentPiece >= 0)
            selection.select(find.currentPiece, find.currentStart, find.currentPiece, find.currentEnd)
        body.followActive()
    }

    // A document rendered on a worker takes the keyboard when it is in place and the screen
    // is on top, unless the reader went elsewhere meanwhile.
    readonly property bool settled: state.ready && StackView.status === StackView.Active
    onSettledChanged: {
        if (settled)
            Qt.callLater(takeKeyboard) // once the view has made its first pieces
    }
    function takeKeyboard() {
        const inDocument = body.currentItem && body.currentItem.activeFocus
        if (!inDocument && StackView.status === StackView.Active && !findBar.activeFocus
                && !(header && header.activeFocus))
            body.followActive()
    }

    // The document's menu, at the pointer or under the caret. More entries go in the list.
    DocMenu {
        id: documentMenu
        hasSelection: selection.hasSelection
        onCopyRequested: copier.copy()
        onSelectAllRequested: selection.selectAll()
        onFindRequested: screen.openFind()
        canExport: !pdfSave.busy
        onExportRequested: pdfSave.start()
        // The keyboard goes back to the piece it was in.
        onClosed: {
            if (!screen.findOpen && body.currentItem)
                body.currentItem.forceActiveFocus(Qt.OtherFocusReason)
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
        visible: state.placeholderShown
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
        // A piece scrolled out of sight is kept for the next one that comes in, rather than
        // destroyed and made again: the view holds a few pieces' worth, however long the
        // document.
        reuseItems: true
        // A table too wide for the view (its columns cannot fit) is scrolled across to, as a
        // page in a browser: the text around it still wraps at the view's width.
        contentWidth: Math.max(width, layoutPacer.widestPiece)
        ScrollBar.vertical: ViewScrollBar { id: scrollBar }
        ScrollBar.horizontal: ViewScrollBar { id: acrossBar }

        // Brings the current match into sight, a third of the way down the view.
        function revealMatch() {
            const index = find.currentPiece
            if (index < 0)
                return
            positionViewAtIndex(index, ListView.Contain)
            const piece = pieceAt(index)
            if (!piece)
                return
            const rect = piece.positionToRectangle(find.currentStart)
            scrollTo(piece.y + rect.y - height / 3)
            revealAcross(piece, rect)
        }

        function scrollTo(y) {
            contentY = Math.max(originY, Math.min(y, originY + contentHeight - height))
        }

        function scrollAcrossTo(x) {
            contentX = Math.max(originX, Math.min(x, originX + contentWidth - width))
        }

        // Keeps the rectangle (in the piece's coordinates) in view.
        function reveal(piece, rect) {
            const top = piece.y + rect.y
            if (top < contentY)
                scrollTo(top)
            else if (top + rect.height > contentY + height)
                scrollTo(top + rect.height - height)
            revealAcross(piece, rect)
        }

        // The same across, where a table is wider than the view: with the piece's padding
        // beside the rectangle, so that the start of a line scrolls back to the page's edge.
        function revealAcross(piece, rect) {
            const left = piece.x + rect.x - piece.leftPadding
            const right = piece.x + rect.x + rect.width + piece.rightPadding
            if (left < contentX)
                scrollAcrossTo(left)
            else if (right > contentX + width - scrollBar.width)
                scrollAcrossTo(right - width + scrollBar.width)
        }

        // The piece at index, made and laid out when it was not.
        function pieceAt(index) {
            if (index < 0 || index >= count)
                return null
            if (!itemAtIndex(index))
                positionViewAtIndex(index, ListView.Contain)
            const piece = itemAtIndex(index)
            if (piece)
                piece.layOut()
            return piece
        }

        // The keyboard and the view go where the selection's active end is.
        function followActive() {
            currentIndex = selection.activePiece
            const piece = pieceAt(selection.activePiece)
            if (!piece) {
                forceActiveFocus(Qt.OtherFocusReason)
                return
            }
            piece.forceActiveFocus(Qt.OtherFocusReason)
            reveal(piece, piece.cursorRectangle)
        }

        // The piece and the position in it under a point of the view (held inside the view).
        function pointAt(x, y) {
            const inX = Math.max(0, Math.min(x, width - 1))
            const inY = Math.max(0, Math.min(y, height - 1))
            let index = indexAt(inX, contentY + inY)
            if (index < 0)
                index = contentY + inY < originY ? 0 : count - 1
            const piece = pieceAt(index)
            if (!piece)
                return null
            const local = mapToItem(piece, inX, inY)
            return { piece: index, position: piece.positionAt(local.x, local.y) }
        }

        // Shift+Page Up / Page Down: the active end goes a page on, where the caret was in the
        // view.
        function extendByPage(down) {
            const piece = pieceAt(selection.activePiece)
            if (!piece)
                return
            const rect = piece.cursorRectangle
            const caret = mapFromItem(piece, rect.x, rect.y + rect.height / 2)
            const atEnd = down ? atYEnd : atYBeginning
            scrollTo(contentY + (down ? height : -height))
            if (atEnd) {
                selection.moveActive(null, down ? DocSelection.DocumentEnd : DocSelection.DocumentStart, true)
            } else {
                const at = pointAt(caret.x, caret.y)
                if (at)
                    selection.extendTo(at.piece, at.position)
            }
            followActive()
        }

        function openMenu() {
            const piece = pieceAt(selection.activePiece)
            if (piece) {
                const rect = piece.cursorRectangle
                documentMenu.popup(piece, rect.x, rect.y + rect.height)
            } else {
                documentMenu.popup()
            }
        }

        Keys.forwardTo: [documentKeys]
        // The page keys scroll.
        Keys.onPressed: (event) => {
            switch (event.key) {
            case Qt.Key_PageDown: scrollTo(contentY + height); break
            case Qt.Key_PageUp: scrollTo(contentY - height); break
            default: return
            }
            event.accepted = true
        }

        // Keys for the whole document, seen before the piece with the caret takes them for
        // itself: the caret keys (with Shift they extend the selection) move through all the
        // pieces, Ctrl+Home and Ctrl+End to the document's ends; Shift+Page Up / Page Down
        // extend by a page; Ctrl+A selects everything, Ctrl+C copies, Escape lets go of the
        // selection, the Menu key opens the menu; Ctrl+F opens the find bar, Ctrl+S saves a PDF,
        // F3 and Shift+F3 go to the next and the previous match; Ctrl+plus, Ctrl+minus and Ctrl+0
        // size the text.
        Item {
            id: documentKeys
            Keys.onPressed: (event) => {
                const shift = (event.modifiers & Qt.ShiftModifier) !== 0
                const control = (event.modifiers & Qt.ControlModifier) !== 0
                if (event.key === Qt.Key_F3 && screen.findOpen) {
                    if (shift)
                        find.previous()
                    else
                        find.next()
                    event.accepted = true
                    return
                }
                if (event.modifiers & (Qt.AltModifier | Qt.MetaModifier))
                    return
                const move = selection.moveForKey(event.key, event.modifiers)
                if (move !== DocSelection.NoMove) {
                    const piece = body.pieceAt(selection.activePiece)
                    selection.moveActive(piece ? piece.textDocument : null, move, shift)
                    body.followActive()
                    event.accepted = true
                    return
                }
                if (shift && !control && (event.key === Qt.Key_PageDown || event.key === Qt.Key_PageUp)) {
                    body.extendByPage(event.key === Qt.Key_PageDown)
                } else if (event.key === Qt.Key_Escape && selection.hasSelection) {
                    selection.clear()
                } else if (event.key === Qt.Key_Menu) {
                    body.openMenu()
                } else if (!control) {
                    return
                } else if (event.key === Qt.Key_F) {
                    screen.openFind()
                } else if (event.key === Qt.Key_Plus || event.key === Qt.Key_Equal) {
                    textZoom.zoomIn()
                } else if (event.key === Qt.Key_Minus) {
                    textZoom.zoomOut()
                } else if (event.key === Qt.Key_0) {
                    textZoom.reset()
                } else if (event.key === Qt.Key_A && !shift) {
                    selection.selectAll()
                } else if ((event.key === Qt.Key_C || event.key === Qt.Key_Insert) && !shift) {
                    copier.copy()
                } else if (event.key === Qt.Key_S && !shift) {
                    pdfSave.start()
                } else {
                    return
                }
                event.accepted = true
            }
        }

        // The mouse selects across pieces: press, drag (the view scrolls while the pointer is
        // beyond its top or bottom), Shift+click, double and triple clicks; the right button
        // opens the menu and keeps the selection.
        MouseArea {
            id: pointer
            objectName: "mdDocPointer"
            parent: body
            anchors.fill: parent
            anchors.rightMargin: scrollBar.width
            // The bar across, while there is one, is the pointer's to drag.
            anchors.bottomMargin: acrossBar.size < 1 ? acrossBar.height : 0
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            cursorShape: Qt.IBeamCursor
            preventStealing: true
            onPressed: (mouse) => {
                if (mouse.button === Qt.RightButton) {
                    documentMenu.popup(pointer, mouse.x, mouse.y)
                    return
                }
                const at = body.pointAt(mouse.x, mouse.y)
                if (!at)
                    return
                selection.press(at.piece, at.position, mouse.modifiers)
                body.followActive()
            }
            onPositionChanged: (mouse) => {
                if (!(pressedButtons & Qt.LeftButton))
                    return
                const at = body.pointAt(mouse.x, mouse.y)
                if (at)
                    selection.dragTo(at.piece, at.position)
            }
            onReleased: (mouse) => {
                if (mouse.button === Qt.LeftButton)
                    body.followActive()
            }

            // Shift with the wheel scrolls across, as in a browser (the wheel alone scrolls
            // down; a wheel or touchpad that moves across scrolls across as it is).
            WheelHandler {
                objectName: "mdDocAcrossWheel"
                target: null
                acceptedModifiers: Qt.ShiftModifier
                enabled: acrossBar.size < 1
                onWheel: (event) => {
                    const delta = event.pixelDelta.y !== 0 ? event.pixelDelta.y : event.angleDelta.y / 2
                    if (delta === 0) {
                        event.accepted = false
                        return
                    }
                    body.scrollAcrossTo(body.contentX - delta)
                }
            }

            // While the pointer is beyond an edge, the view scrolls towards it, faster the
            // farther it is, and the selection follows (across too, over a table wider than
            // the view).
            Timer {
                readonly property real beyondY: pointer.mouseY < 0 ? pointer.mouseY
                                                : Math.max(0, pointer.mouseY - pointer.height)
                readonly property real beyondX: acrossBar.size >= 1 ? 0
                                                : pointer.mouseX < 0 ? pointer.mouseX
                                                : Math.max(0, pointer.mouseX - pointer.width)
                interval: 16
                repeat: true
                running: (pointer.pressedButtons & Qt.LeftButton) && (beyondX !== 0 || beyondY !== 0)
                onTriggered: {
                    if (beyondY !== 0)
                        body.scrollTo(body.contentY + Math.max(-80, Math.min(80, beyondY)))
                    if (beyondX !== 0)
                        body.scrollAcrossTo(body.contentX + Math.max(-80, Math.min(80, beyondX)))
                    const at = body.pointAt(pointer.mouseX, pointer.mouseY)
                    if (at)
                        selection.dragTo(at.piece, at.position)
                }
            }
        }

        delegate: DocumentText {
            id: piece
            required property string html
            required property real spaceAbove
            required property bool picture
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
            wholeDocument: accessibleText
            // A table is painted once as a picture and then only moved as the view scrolls:
            // its hundreds of cells and borders would otherwise each be gone over by the
            // window's renderer in every frame. (Text is cheaper drawn as it is, but for a list
            // with its numbers in its text, to which Qt Quick would add bullets.)
            drawnAsPicture: picture
            pacer: layoutPacer
            // A piece waiting to be laid out stands as tall as the others were.
            height: laidOut ? implicitHeight : Math.max(implicitHeight, layoutPacer.typicalHeight)
            pieceIndex: index
            // The document's pointer area selects across the pieces.
            selectByMouse: false
            onBackRequested: screen.StackView.view.pop()
            Keys.forwardTo: [documentKeys]
            // Material's dark theme sets the foreground, not the palette's text colour.
            color: screen.Material.foreground
            selectionColor: screen.Material.accentColor
            selectedTextColor: screen.Material.theme === Material.Dark ? "black" : "white"
            font.pixelSize: Math.round(15 * textZoom.factor)
            source: html

            // The part of the document's selection in this piece, with the caret at its
            // active end.
            property bool showing: false
            function showSelection() {
                const shown = selection.shownIn(index, length)
                showing = true
                if (shown.x < 0) {
                    deselect()
                } else {
                    cursorPosition = shown.x
                    moveCursorSelection(shown.y, TextEdit.SelectCharacters)
                }
                showing = false
            }
            // A caret placed from outside (a screen reader does) is the document's caret.
            onCursorPositionChanged: {
                if (!showing && activeFocus && length > 0 && cursorPosition !== selection.shownIn(index, length).y)
                    selection.setCaret(index, cursorPosition)
            }
            onLengthChanged: showSelection()
            Component.onCompleted: showSelection()
            ListView.onReused: showSelection()
            Connections {
                target: selection
                function onChanged() { piece.showSelection() }
            }

            onActiveFocusChanged: {
                if (activeFocus)
                    body.currentIndex = index
            }
            FindHighlight {
                document: piece.textDocument
                text: screen.findOpen ? find.text : ""
                currentStart: find.currentPiece === piece.index ? find.currentStart : -1
            }
            // The page follows the caret as the keyboard moves it (and as the text is sized).
            onCursorRectangleChanged: {
                if (activeFocus && selection.activePiece === index)
                    body.reveal(piece, cursorRectangle)
            }
        }
    }
}
