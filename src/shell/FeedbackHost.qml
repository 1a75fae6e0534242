import QtQuick
import Tallyra.Shell

// Draws the application's overlay and opens the alerts and confirmations that Feedback asks for.
Item {
    id: host
    objectName: "feedbackHost"

    LoadingOverlay { anchors.fill: parent }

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
