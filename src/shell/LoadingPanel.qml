import QtQuick
import Tallyra.Shell
import QtQuick.Controls
import QtQuick.Controls.Material

// What the loading overlay shows: the busy indicator and the status text, or a toast's text,
// and below them one line for each running upload (its name, progress and "取消"). Made the
// first time the overlay shows.
Item {
    id: panel
    readonly property bool loading: Feedback.overlay === Feedback.Loading
    readonly property bool message: Feedback.overlay !== Feedback.None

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
                visible: panel.message
                text: Feedback.overlayText
                textFormat: Text.PlainText
                color: "white"
                font.pixelSize: 15
                horizontalAlignment: Text.AlignHCenter
                anchors.horizontalCenter: parent.horizontalCenter
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Repeater {
                model: UploadList
                delegate: UploadLineView {}
            }
        }
    }
}
