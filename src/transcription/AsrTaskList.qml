import QtQuick
import QtQuick.Controls
import Tallyra.Shell
import Tallyra.Transcription

// The task rows. Pulling the list down past its top reloads it; the pull ends at once and the
// loading overlay shows the load.
ListView {
    id: list
    signal taskTapped(var task)

    readonly property real pullThreshold: 64
    readonly property real pulled: originY - contentY

    clip: true
    model: AsrDataModel.taskList
    boundsBehavior: Flickable.DragOverBounds
    keyNavigationEnabled: true
    activeFocusOnTab: true
    ScrollBar.vertical: ScrollBar {}

    onDragEnded: {
        if (pulled >= pullThreshold)
            AsrDataModel.research()
    }

    BusyIndicator {
        objectName: "pullIndicator"
        anchors.horizontalCenter: parent.horizontalCenter
        // In the middle of the gap that the pull opens above the first row.
        y: list.originY - list.pulled / 2 - height / 2
        width: 32
        height: 32
        visible: list.dragging && list.pulled > 0
        running: visible
        opacity: Math.min(1, list.pulled / list.pullThreshold)
    }

    delegate: AsrTaskRow {
        width: ListView.view.width
        focus: ListView.isCurrentItem
        onClicked: {
            list.currentIndex = index
            list.taskTapped({ taskId: taskId, fileName: fileName, taskState: taskState, ossNoneWord: ossNoneWord })
        }
    }
}
