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
    readonly property real pulled: Math.max(0, originY - contentY)

    clip: true
    model: AsrDataModel.taskList
    boundsBehavior: Flickable.DragOverBounds
    keyNavigationEnabled: true
    activeFocusOnTab: true
    Accessible.role: Accessible.List
    Accessible.name: "识别任务"
    ScrollBar.vertical: ViewScrollBar {}

    onDragEnded: {
        if (pulled >= pullThreshold)
            AsrDataModel.research()
    }

    // Shown while the list is pulled down, in the gap the pull opens above the first row; it
    // turns fully opaque once letting go would reload.
    BusyIndicator {
        objectName: "pullIndicator"
        // On the list itself, not on its moving content.
        parent: list
        anchors.horizontalCenter: parent.horizontalCenter
        y: Math.max(0, (list.pulled - height) / 2)
        z: 2
        width: 32
        height: 32
        visible: list.dragging && list.pulled > 0
        running: visible
        opacity: Math.min(1, 0.3 + 0.7 * list.pulled / list.pullThreshold)
        Accessible.name: "下拉刷新"
    }

    delegate: AsrTaskRow {
        width: ListView.view.width
        focus: ListView.isCurrentItem
        // The current row is where assistive technology's focus and selection are.
        Accessible.selectable: true
        Accessible.selected: ListView.isCurrentItem
        onClicked: {
            list.currentIndex = index
            list.taskTapped({ taskId: taskId, fileName: fileName, taskState: taskState, ossNoneWord: ossNoneWord })
        }
    }
}
