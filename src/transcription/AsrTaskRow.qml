import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tallyra.Shell

// One task of the list: a card with the file name, start time, language and state.
ItemDelegate {
    id: row
    required property int index
    required property string taskId
    required property string fileName
    required property string startTime
    required property string languageName
    required property var taskState
    required property string stateLabel
    required property string ossNoneWord

    objectName: "taskRow" + index
    height: 80
    padding: 4
    Accessible.name: fileName
    // The row's other texts, read after its name.
    Accessible.description: startTime + " " + languageName + " " + stateLabel
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    background: Pane {
        // The card under the row's texts; a screen reader meets it as part of the row.
        Accessible.name: row.fileName
        Material.elevation: row.visualFocus ? 4 : 1
        anchors.fill: parent
        anchors.margins: 4
    }

    contentItem: RowLayout {
        spacing: 12
        Image {
            source: "assets/voice_blue.png"
            Layout.leftMargin: 12
            Layout.preferredWidth: 40
            Layout.preferredHeight: 40
            fillMode: Image.PreserveAspectFit
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            Label {
                objectName: "taskFileName"
                Layout.fillWidth: true
                text: row.fileName
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 16
            }
            RowLayout {
                spacing: 5
                // Remote values, shown as they are. "Grey" and "red" are the theme's readable ones.
                Label {
                    text: row.startTime
                    textFormat: Text.PlainText
                    color: ThemeModel.themeData.secondaryTextColor
                }
                Label {
                    text: row.languageName
                    textFormat: Text.PlainText
                    color: ThemeModel.themeData.secondaryTextColor
                }
                Label {
                    objectName: "taskStateLabel"
                    text: row.stateLabel
                    textFormat: Text.PlainText
                    color: row.taskState === 2 ? ThemeModel.themeData.redTextColor : ThemeModel.themeData.secondaryTextColor
                }
            }
        }
    }
}
