import QtQuick
import Tallyra.LegalSearch

// A read-only rich document as a screen reader and a keyboard user meet it: it has the role
// of a document, named by its title, so that a screen reader reads it by line and paragraph
// (the program's accessibility layer gives it its text interface, see accessibletext.h); it is
// reached by Tab, and the arrow keys move its caret through the text. A viewer that shows a
// document in several pieces uses one of these per piece.
DocPieceText {
    id: body
    property string title
    // Of a document shown in pieces: the whole document, read as one, and this piece's place
    // in it (see accessibletext.h).
    property QtObject wholeDocument: null
    property int pieceIndex: 0
    // Escape, Alt+Left, Backspace or the Back key: the screen goes back. A focused read-only
    // TextEdit keeps every key from the window's shortcuts (Qt 6.4 accepts each shortcut
    // override in it), so the title bar's back keys never see these.
    signal backRequested()

    readOnly: true
    activeFocusOnTab: true
    selectByMouse: true
    selectByKeyboard: true
    // The caret shows where the keyboard is reading.
    cursorVisible: activeFocus
    persistentSelection: true
    wrapMode: TextEdit.Wrap
    textFormat: TextEdit.RichText
    Accessible.role: Accessible.Document
    Accessible.name: title

    Keys.onPressed: (event) => {
        const back = event.key === Qt.Key_Escape || event.key === Qt.Key_Backspace || event.key === Qt.Key_Back
                     || (event.key === Qt.Key_Left && event.modifiers === Qt.AltModifier)
        if (back) {
            event.accepted = true
            body.backRequested()
        }
    }
    // Links are shown but do not react.
    HoverHandler { cursorShape: Qt.IBeamCursor }
}
