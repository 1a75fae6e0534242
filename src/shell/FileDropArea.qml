import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tallyra.Shell

// Where files can be dropped on a screen: while files are dragged over it, it is tinted and
// says so; on a drop, the files its filter takes go to filesDropped (a toast says what it
// refused).
DropArea {
    id: area
    objectName: "fileDropArea"
    property alias nameFilters: filter.nameFilters
    property alias refusal: filter.refusal
    property string hint: "松开鼠标以添加文件"
    signal filesDropped(var files)

    // Runs files through the filter as a drop does.
    function take(files) {
        const taken = filter.accept(files)
        if (taken.length > 0)
            area.filesDropped(taken)
    }

    keys: ["text/uri-list"]
    onDropped: (drop) => {
        drop.acceptProposedAction()
        area.take(drop.urls)
    }

    FileDropFilter { id: filter }

    Rectangle {
        objectName: "dropHint"
        anchors.fill: parent
        visible: area.containsDrag
        z: 100
        color: Qt.rgba(0.13, 0.59, 0.95, 0.15)
        border.color: ThemeModel.themeData.buttonColor
        border.width: 3
        Rectangle {
            anchors.centerIn: parent
            width: hintText.implicitWidth + 32
            height: hintText.implicitHeight + 20
            radius: 5
            color: ThemeModel.themeData.buttonColor
            Label {
                id: hintText
                anchors.centerIn: parent
                text: area.hint
                color: "white"
                font.pixelSize: 16
            }
        }
    }
}
