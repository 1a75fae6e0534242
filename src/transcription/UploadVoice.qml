import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
import QtQuick.Layouts
import Tallyra.Shell
import Tallyra.Transcription

// Choose the language and an audio file of at most 100 MB, then start the upload; the screen
// closes as soon as the upload has started and the list's overlay shows its progress.
Page {
    id: screen
    objectName: "uploadVoice"

    // The theme's blue in the light theme (darkened to read on the page), white otherwise.
    readonly property color textColour: ThemeModel.themeName === "light" ? ThemeModel.themeData.accentColor : "white"

    UploadVoiceState {
        id: uploadState
        objectName: "uploadVoiceState"
        model: AsrDataModel
    }

    // Audio files dropped on the task list, chosen as soon as the screen opens.
    property var droppedFiles: []
    Component.onCompleted: {
        if (droppedFiles.length > 0)
            audioDrop.take(droppedFiles)
    }

    header: TitleBar {
        title: "导入音频文件"
        onBackRequested: screen.StackView.view.pop()
    }

    FileDialogNames { dialog: fileDialog }
    FileDialog {
        id: fileDialog
        objectName: "audioFileDialog"
        fileMode: FileDialog.OpenFile
        nameFilters: uploadState.nameFilters
        onAccepted: uploadState.choose(selectedFile)
    }

    ColumnLayout {
        id: form
        objectName: "uploadForm"
        // Centred in a 500 px column on wide windows, the whole width otherwise.
        width: screen.width > 500 ? 500 : screen.width
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        spacing: 0

        ColumnLayout {
            Layout.fillWidth: true
            Layout.margins: 8
            spacing: 0

            Label {
                text: "选择语言"
                color: screen.textColour
            }
            // Its first list is the screen's first useful control.
            LanguageSelector { Layout.fillWidth: true }
            Item { Layout.preferredHeight: 10 }
            Label {
                text: "选择音频文件 (限制100MB)"
                color: screen.textColour
            }
            Button {
                objectName: "chooseFileButton"
                Layout.fillWidth: true
                text: "选择音频文件"
                Accessible.name: text
                Material.background: ThemeModel.themeData.buttonColor
                Material.foreground: "white"
                onClicked: fileDialog.open()
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
            }
            Item { Layout.preferredHeight: 10 }
            Label {
                objectName: "filePathLabel"
                Layout.fillWidth: true
                text: uploadState.filePath
                // A file name is shown as it is, never as markup.
                textFormat: Text.PlainText
                color: screen.textColour
                wrapMode: Text.WrapAnywhere
                // Text to read, never a place for the keyboard (nor, while empty, anything to read).
                Accessible.focusable: false
                Accessible.ignored: text === ""
            }
        }
    }

    RoundButton {
        objectName: "confirmUploadButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        width: 56
        height: 56
        highlighted: true
        enabled: !uploadState.busy
        Material.accent: ThemeModel.themeData.buttonColor
        Accessible.name: "开始上传"
        contentItem: MaterialIcon { name: "check"; color: "white"; visible: !uploadState.busy }
        onClicked: {
            if (uploadState.upload())
                screen.StackView.view.pop()
        }
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
        ButtonBusyIndicator {
            objectName: "uploadBusy"
            busy: uploadState.busy
            anchors.centerIn: parent
        }
    }

    // An audio file dropped here is chosen as if picked in the dialog (the same checks).
    FileDropArea {
        id: audioDrop
        anchors.fill: parent
        nameFilters: uploadState.nameFilters
        refusal: "只能导入音频文件"
        hint: "松开鼠标以选择音频文件"
        onFilesDropped: (files) => uploadState.choose(files[0])
    }
}
