import QtQuick
import QtQuick.Controls
import Tallyra.Shell
import Tallyra.Home

// The licence texts of the components the program ships.
Page {
    id: page
    objectName: "licensePage"

    header: TitleBar {
        title: qsTranslate("CloudAppLocalization", "Licenses")
        onBackRequested: page.StackView.view.pop()
    }

    ListView {
        id: list
        objectName: "licenseList"
        anchors.fill: parent
        anchors.margins: 16
        clip: true
        focus: true
        spacing: 8
        model: LicenseModel {}
        ScrollBar.vertical: ViewScrollBar {}
        Keys.onUpPressed: scrollUp()
        Keys.onDownPressed: scrollDown()
        function scrollUp() { contentY = Math.max(originY, contentY - 60) }
        function scrollDown() { contentY = Math.min(originY + contentHeight - height, contentY + 60) }

        // One section per component: its name and licence, the text shown on request. A focus
        // scope, so that the row takes the focus the list gives its current section.
        delegate: FocusScope {
            id: section
            required property string packageName
            required property string licenseName
            required property string licenseText
            property bool expanded: false
            width: ListView.view.width - 12
            implicitHeight: sectionColumn.implicitHeight

            Column {
                id: sectionColumn
                width: parent.width

                ItemDelegate {
                    objectName: "license_" + section.packageName
                    width: parent.width
                    focus: true
                    focusPolicy: Qt.StrongFocus
                    Accessible.name: section.packageName
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                    onClicked: section.expanded = !section.expanded
                    contentItem: Column {
                        spacing: 4
                        Label {
                            text: section.packageName
                            textFormat: Text.PlainText
                            font.pixelSize: 18
                            font.bold: true
                        }
                        Label {
                            text: section.licenseName
                            textFormat: Text.PlainText
                            font.italic: true
                        }
                    }
                }
                Label {
                    objectName: "licenseText_" + section.packageName
                    visible: section.expanded
                    width: parent.width
                    leftPadding: 16
                    text: section.expanded ? section.licenseText : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: 12
                }
            }
        }
    }
}
