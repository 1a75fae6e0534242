import QtQuick
import Tallyra.Shell
import QtQuick.Controls

// Draws the application's overlay and opens the alerts and confirmations that Feedback asks for.
Item {
    id: host
    objectName: "feedbackHost"

    LoadingOverlay { anchors.fill: parent }

    Component { id: alertComponent; AlertDialog {} }
    Component { id: confirmComponent; ConfirmDialog {} }

    Connections {
        target: Feedback
        function onAlertRequested(title, content, image) {
            const dialog = alertComponent.createObject(host, {
                titleText: title, contentText: content, image: image })
            dialog.closed.connect(() => { if (dialog) dialog.destroy() })
            dialog.open()
        }
        function onConfirmRequested(id, text) {
            const dialog = confirmComponent.createObject(host, { contentText: text })
            dialog.closed.connect(() => {
                // The window may be tearing down with the dialog still open.
                if (!dialog)
                    return
                Feedback.confirmClosed(id, dialog.confirmed)
                dialog.destroy()
            })
            dialog.open()
        }
    }
}
