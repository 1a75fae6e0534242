import QtQuick
import Tallyra.Shell
import QtQuick.Controls
import QtQuick.Controls.Material

// What the loading overlay shows: the busy indicator, the status text and the upload progress,
// or a toast's text. Made the first time the overlay shows.
Item {
    id: panel
    readonly property bool loading: Feedback.overlay === Feedback.Loading

    Rectangle {
        id: box
        anchors.centerIn: parent
        width: Math.max(column.implicitWidth + 40, panel.loading ? 120 : 0)
        height: column.implicitHeight + 32
        radius: 5
        color: "#E6222222"

        Column {
            id: column
            anchors.centerIn: parent
            spacing: 12
            BusyIndicator {
                objectName: "overlayIndicator"
                visible: panel.loading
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
                visible: panel.loading && Feedback.progressTotal > 0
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
                    text: Feedback.progressText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }
    }
}
