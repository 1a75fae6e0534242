import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tallyra.Shell
import Tallyra.Transcription

// The transcription tasks: filter, sort and search them, import audio, open a finished
// task's result or delete a task from its action sheet.
Page {
    id: screen
    objectName: "asrIndex"

    // The floating refresh button shows unless an action sheet is open.
    property bool showFloatActionButton: true
    // The task whose action sheet is open or was opened last: {taskId, fileName, taskState, ossNoneWord}.
    property var currentItem: null

    // The search action: the field's text becomes the model's search text, then the list reloads.
    function onTaped() {
        AsrDataModel.searchText = searchBar.text
        AsrDataModel.research()
    }

    function _tapItem() {
        showFloatActionButton = false
        sheet.fileName = currentItem.fileName
        sheet.open()
    }

    function _onPressed() {
        StackView.view.push(uploadVoice)
    }

    // Files dropped on the list open the upload screen, which checks and chooses them.
    function uploadDropped(files) {
        StackView.view.push(uploadVoice, { droppedFiles: files })
    }

    Component { id: uploadVoice; UploadVoice {} }

    ListShortcuts {
        page: screen
        onReloadRequested: AsrDataModel.research()
        onFindRequested: searchBar.focusField()
    }

    Component.onCompleted: AsrDataModel.listOpened()

    header: TitleBar {
        // The search field is the screen's first useful control.
        focus: true
        // While the sheet is open, Escape closes the sheet instead.
        backKeysEnabled: !sheet.opened
        screenName: "语音识别ASR"
        onBackRequested: screen.StackView.view.pop()
        titleContent: ListViewSearchBar {
            id: searchBar
            objectName: "asrSearchBar"
            anchors.fill: parent
            onSearch: screen.onTaped()
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.bottomMargin: 10
        spacing: 0

        AsrTopBar {
            Layout.fillWidth: true
            onImportRequested: screen._onPressed()
        }

        AsrTaskList {
            id: taskList
            objectName: "taskList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: AsrDataModel.taskList.count > 0
            onTaskTapped: function(task) {
                screen.currentItem = task
                screen._tapItem()
            }
        }

        Item {
            objectName: "emptyPlaceholder"
            visible: AsrDataModel.taskList.count === 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            Column {
                anchors.centerIn: parent
                spacing: 8
                Image {
                    anchors.horizontalCenter: parent.horizontalCenter
                    source: "assets/voice_blue.png"
                }
                Label {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "无数据"
                }
            }
        }
    }

    AsrTaskSheet {
        id: sheet
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        z: 2
        onClosed: (hadFocus) => {
            screen.showFloatActionButton = true
            // The keyboard goes back to the task the sheet was about.
            if (hadFocus && taskList.visible)
                taskList.forceActiveFocus(Qt.OtherFocusReason)
        }
        onOpenResultRequested: AsrDataModel.openResult(screen.currentItem.taskState, screen.currentItem.ossNoneWord)
        onDeleteRequested: {
            const id = screen.currentItem.taskId
            Feedback.showConfirm("您要删除该条转换数据吗？", function() {
                sheet.close()
                AsrDataModel.deleteById(id)
            })
        }
    }

    RoundButton {
        id: refreshButton
        objectName: "refreshButton"
        visible: screen.showFloatActionButton
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        z: 1
        width: 56
        height: 56
        highlighted: true
        // The same blue in both themes keeps the white icon readable.
        Material.accent: ThemeModel.themeData.buttonColor
        Accessible.name: "刷新"
        HoverTip { target: refreshButton; text: "刷新 (F5)" }
        contentItem: MaterialIcon { name: "refresh"; color: "white" }
        onClicked: AsrDataModel.research()
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
    }

    FileDropArea {
        anchors.fill: parent
        hint: "松开鼠标以导入音频"
        onFilesDropped: (files) => screen.uploadDropped(files)
    }
}
