import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tallyra.Shell
import Tallyra.Transcription

// State filter, sort order and the import button above the task list.
RowLayout {
    id: bar
    objectName: "asrTopBar"
    signal importRequested()

    spacing: 0

    ComboBox {
        id: filterBox
        objectName: "filterBox"
        Layout.leftMargin: 2
        Accessible.name: "识别状态"
        implicitContentWidthPolicy: ComboBox.WidestText
        textRole: "text"
        valueRole: "value"
        model: [
            { text: "全部", value: 3 },
            { text: "识别完成", value: 0 },
            { text: "识别中", value: 1 },
            { text: "识别失败", value: 2 }
        ]
        // count: evaluated again once the entries exist.
        currentIndex: count > 0 ? indexOfValue(AsrDataModel.filterType) : -1
        onActivated: {
            AsrDataModel.filterType = currentValue
            // Keep showing the model's value after the user's choice.
            currentIndex = Qt.binding(() => count > 0 ? indexOfValue(AsrDataModel.filterType) : -1)
        }
    }

    Item { Layout.preferredWidth: 10 }

    ComboBox {
        id: sortBox
        objectName: "sortBox"
        Accessible.name: "排序"
        implicitContentWidthPolicy: ComboBox.WidestText
        textRole: "text"
        valueRole: "value"
        model: [
            { text: "按上传时间降序", value: "desc" },
            { text: "按上传时间升序", value: "asc" }
        ]
        currentIndex: count > 0 ? indexOfValue(AsrDataModel.sortType) : -1
        onActivated: {
            AsrDataModel.sortType = currentValue
            currentIndex = Qt.binding(() => count > 0 ? indexOfValue(AsrDataModel.sortType) : -1)
        }
    }

    Item { Layout.fillWidth: true }

    Button {
        objectName: "importButton"
        Layout.rightMargin: 2
        text: "导入音频"
        Accessible.name: text
        Material.background: ThemeModel.themeData.buttonColor
        Material.foreground: "white"
        onClicked: bar.importRequested()
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
    }
}
