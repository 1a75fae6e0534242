import QtQuick
import Tallyra.Shell

// Draws the application's overlay and opens the alerts and confirmations that Feedback asks for.
Item {
    id: host
    objectName: "feedbackHost"

    LoadingOverlay { anchors.fill: parent }

    // A refusal said while an operation's overlay runs: under the overlay's box, which stays.
    Rectangle {
        id: note
        objectName: "overlayNote"
        property string shownText: ""
        readonly property bool shown: Feedback.noteText !== ""
        Connections {
            target: Feedback
            // The text stays while the box fades out.
            function onNoteChanged() {
                if (Feedback.noteText !== "")
                    note.shownText = Feedback.noteText
            }
        }
        visible: opacity > 0
        opacity: shown ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 200 } }
        anchors.horizontalCenter: parent.horizontalCenter
        // Below the overlay's box, progress included.
        y: parent.height / 2 + 110
        width: noteLabel.implicitWidth + 40
        height: noteLabel.implicitHeight + 24
        radius: 5
        color: "#E6222222"
        Text {
            id: noteLabel
            objectName: "overlayNoteText"
            anchors.centerIn: parent
            text: note.shownText
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: 15
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    // The dialogs are loaded when first asked for; the start does without them.
    function createDialog(file, properties) {
        const component = Qt.createComponent(file)
        if (component.status !== Component.Ready) {
            console.warn(component.errorString())
            return null
        }
        return component.createObject(host, properties)
    }

    Connections {
        target: Feedback
        function onAlertRequested(title, content, image) {
            const dialog = host.createDialog("AlertDialog.qml", {
                titleText: title, contentText: content, image: image })
            if (!dialog)
                return
            // Bound now: a dialog closed because the window is going has no methods left to
            // look up, and then destroy() does nothing.
            dialog.closed.connect(dialog.destroy)
            dialog.open()
        }
        function onConfirmRequested(id, text) {
            const dialog = host.createDialog("ConfirmDialog.qml", { contentText: text })
            if (!dialog)
                return
            dialog.closed.connect(() => Feedback.confirmClosed(id, dialog.confirmed === true))
            dialog.closed.connect(dialog.destroy)
            dialog.open()
        }
    }
}
