import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tallyra.Transcription

// The language of the next upload: a group, then a language of that group. The choice lives
// in AsrDataModel, so it is there again on the next visit.
RowLayout {
    objectName: "languageSelector"
    spacing: 40

    ComboBox {
        id: groupBox
        objectName: "groupBox"
        focus: true
        Layout.preferredWidth: 100
        Accessible.name: "语言分组"
        model: AsrDataModel.languageGroups
        currentIndex: model.indexOf(AsrDataModel.currentLanguage)
        onActivated: {
            AsrDataModel.currentLanguage = currentText
            currentIndex = Qt.binding(() => model.indexOf(AsrDataModel.currentLanguage))
        }
    }

    ComboBox {
        id: languageBox
        objectName: "languageBox"
        Layout.fillWidth: true
        Accessible.name: "语言"
        textRole: "name"
        valueRole: "value"
        model: AsrDataModel.languageItems
        // count: re-read when the list of languages changes.
        currentIndex: count > 0 ? indexOfValue(AsrDataModel.currentDetectedLanguage || "10") : -1
        onActivated: {
            AsrDataModel.currentDetectedLanguage = currentValue
            currentIndex = Qt.binding(() => count > 0 ? indexOfValue(AsrDataModel.currentDetectedLanguage || "10") : -1)
        }
    }
}
