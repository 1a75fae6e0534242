import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tallyra.Shell
import Tallyra.Forensics

// One working paper: its fields, the editable statement of fact, the stored evidence and the
// new images, and "提交" that sends the statement with the new images to the platform.
Page {
    id: root
    objectName: "draftView"

    DraftViewState {
        id: viewState
        onStatementReset: (text) => statementField.text = text
    }
    Component.onCompleted: viewState.open()

    header: TitleBar {
        title: viewState.item.draftname
        onBackRequested: root.StackView.view.pop()
    }

    footer: Rectangle {
        height: 40
        color: root.Material.dialogColor
        Rectangle { width: parent.width; height: 1; color: "#E0E0E0" }
        Button {
            objectName: "submitButton"
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            topInset: 0
            bottomInset: 0
            height: 32
            text: "提交"
            highlighted: true
            enabled: !viewState.busy
            // The same blue in both themes keeps the white text readable.
            Material.accent: ThemeModel.themeData.buttonColor
            Accessible.name: text
            onClicked: viewState.submit(statementField.text)
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            rightPadding: viewState.busy ? 40 : 16
            ButtonBusyIndicator {
                objectName: "submitBusy"
                busy: viewState.busy
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }

    Flickable {
        id: body
        anchors.fill: parent
        contentHeight: column.height + 8
        clip: true
        ScrollBar.vertical: ViewScrollBar {}

        Column {
            id: column
            x: 4
            y: 4
            width: body.width - 8

            // The table's lines are the grey showing between and around the cells.
            Rectangle {
                width: parent.width
                height: table.height + 2
                color: "#9E9E9E"
                Column {
                    id: table
                    objectName: "draftTable"
                    x: 1
                    y: 1
                    width: parent.width - 2
                    spacing: 1

                    Repeater {
                        model: [
                            ["底稿编号", viewState.item.draftnumber],
                            ["底稿状态", viewState.item.draftstatus],
                            ["底稿名称", viewState.item.draftname],
                            ["审计事项", viewState.item.audititem],
                            ["被审计单位", viewState.item.auditedunit],
                            ["撰写人", viewState.item.writername],
                            ["撰写日期", viewState.item.writedate],
                        ]
                        delegate: DraftFieldRow {
                            required property var modelData
                            width: table.width
                            label: modelData[0]
                            value: modelData[1]
                        }
                    }
                    DraftFieldRow {
                        width: table.width
                        label: "事实陈述"
                        ScrollView {
                            id: statementScroll
                            // The frame around the field, named as the field is.
                            Accessible.name: "事实陈述"
                            ScrollBar.vertical: ViewScrollBar {}
                            ScrollBar.horizontal: ViewScrollBar {}
                            // The statement is the screen's first useful control.
                            focus: true
                            width: parent.width
                            // 4 lines high at least, 8 at most; longer text scrolls.
                            height: Math.min(Math.max(statementField.implicitHeight, statementField.linesHeight(4)),
                                             statementField.linesHeight(8))
                            TextArea {
                                id: statementField
                                objectName: "statementField"
                                focus: true
                                wrapMode: TextArea.Wrap
                                textFormat: TextArea.PlainText
                                selectByMouse: true
                                Accessible.name: "事实陈述"
                                function linesHeight(lines) {
                                    return lines * metrics.lineSpacing + topPadding + bottomPadding
                                }
                                FontMetrics { id: metrics; font: statementField.font }
                                Keys.onTabPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                                Keys.onBacktabPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
                            }
                        }
                    }
                }
            }
            Item { width: 1; height: 5 }
            Label {
                objectName: "draftNotice"
                width: parent.width
                text: "底稿取证(只能新增，修改/删除操作请到审计平台进行)"
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
            Item { width: 1; height: 5 }
            ImageListView {
                id: imageList
                objectName: "imageListView"
                width: parent.width
                evidences: viewState.item.draftevidences
                onChanged: (images) => viewState.dirtyItems = images
            }
        }
    }

    // Pictures dropped anywhere on the working paper become new evidence, as if picked.
    FileDropArea {
        anchors.fill: parent
        nameFilters: imageList.nameFilters
        refusal: imageList.refusal
        hint: "松开鼠标以添加图片"
        onFilesDropped: (files) => imageList.addFiles(files)
    }
}
