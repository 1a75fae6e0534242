import QtQuick
import Tallyra.Shell
import QtQuick.Controls
import QtQuick.Controls.Material

// The one loading overlay / toast. It takes no input: the screen beneath stays usable.
Item {
    id: overlay
    objectName: "loadingOverlay"
    readonly property bool shown: Feedback.overlay !== Feedback.None
    readonly property bool loading: Feedback.overlay === Feedback.Loading
    visible: opacity > 0
    opacity: shown ? 1 : 0
    // Fades only between shown and hidden; a replacement just changes the content.
    Behavior on opacity { NumberAnimation { duration: 200 } }

    Rectangle {
        id: box
        anchors.centerIn: parent
        width: Math.max(column.implicitWidth + 40, overlay.loading ? 120 : 0)
        height: column.implicitHeight + 32
        radius: 5
        color: "#E6222222"

        Column {
            id: column
            anchors.centerIn: parent
            spacing: 12
            BusyIndicator {
                objectName: "overlayIndicator"
                visible: overlay.loading
                running: visible
                width: 40
                height: 40
                Material.accent: "white"
                anchors.horizontalCenter: parent.horizontalCenter
            }
            Text {
                objectName: "overlayText"
                text: Feedback.overlayText
                textFormat: Text.PlainText
                color: "white"
                font.pixelSize: 15
                horizontalAlignment: Text.AlignHCenter
                anchors.horizontalCenter: parent.horizontalCenter
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Column {
                objectName: "overlayProgress"
                visible: overlay.loading && Feedback.progressTotal > 0
                spacing: 6
                anchors.horizontalCenter: parent.horizontalCenter
                ProgressBar {
                    objectName: "overlayProgressBar"
                    width: 200
                    from: 0
                    to: Math.max(1, Feedback.progressTotal)
                    value: Feedback.progressSent
                    Material.accent: "white"
                    Accessible.name: progressText.text
                }
                Text {
                    id: progressText
                    objectName: "overlayProgressText"
                    anchors.horizontalCenter: parent.horizontalCenter
                    color: "white"
                    font.pixelSize: 13
                    textFormat: Text.PlainText
                    text: Feedback.progressTotal > 0
                          ? Feedback.progressText(Feedback.progressSent, Feedback.progressTotal) : ""
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }
    }
}
