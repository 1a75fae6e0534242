import QtQuick
import Tallyra.Shell

// The one loading overlay / toast, with the running uploads' lines while there are any. It
// takes no input but the lines' buttons: the screen beneath stays usable.
Item {
    id: overlay
    objectName: "loadingOverlay"
    readonly property bool shown: Feedback.overlay !== Feedback.None || UploadList.count > 0
    visible: opacity > 0
    opacity: shown ? 1 : 0
    // Fades only between shown and hidden; a replacement just changes the content.
    Behavior on opacity { NumberAnimation { duration: 200 } }

    // The controls are loaded the first time the overlay shows; the start does without them.
    Loader {
        objectName: "loadingPanel"
        anchors.fill: parent
        active: false
        source: "LoadingPanel.qml"
        Binding on active {
            when: overlay.shown
            value: true
            restoreMode: Binding.RestoreNone
        }
    }
}
