import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
import Tallyra.Shell
import Tallyra.Forensics

// The evidence image grid: the stored pictures, the pictures picked for submission with
// their remove mark, and the tile that adds one. changed(newImages) follows every addition
// or removal. A click (or Enter) on a picture shows it at full size; a caption too long for its
// box ends in an ellipsis, the whole name in its tooltip and for screen readers.
Item {
    id: root
    property alias evidences: grid.evidences
    readonly property alias newImages: grid.newImages
    signal changed(var newImages)

    implicitHeight: flow.implicitHeight

    // Removes a picked image. When the keyboard removed it, the keyboard moves on to the next
    // picked image's remove mark, or to the add tile after the last.
    function removeImage(newIndex, byKeyboard) {
        grid.removeImage(newIndex)
        if (!byKeyboard)
            return
        for (let i = 0; i < tiles.count; ++i) {
            const tile = tiles.itemAt(i)
            if (tile && (tile.kind === ImageGridModel.AddTile
                         || (tile.kind === ImageGridModel.NewImageTile && tile.newIndex === newIndex))) {
                tile.focusControl()
                return
            }
        }
    }

    // Pictures dropped on the screen, as if picked one by one.
    function addFiles(files) {
        for (let i = 0; i < files.length; ++i)
            grid.addImage(files[i])
    }
    readonly property alias nameFilters: fileDialog.nameFilters
    // What is said when a file offered is not a picture.
    readonly property alias refusal: grid.refusal

    ImageViewer { id: viewer }

    ImageGridModel {
        id: grid
        objectName: "imageGridModel"
        onNewImagesChanged: root.changed(newImages)
    }

    Flow {
        id: flow
        width: root.width

        Repeater {
            id: tiles
            model: grid
            delegate: Item {
                id: tile
                required property int index
                required property int kind
                required property string name
                required property string img
                required property string path
                required property int newIndex
                required property string spokenName

                objectName: "imageTile" + index
                width: 100 + 16
                height: content.height + 16

                function focusControl() {
                    (kind === ImageGridModel.AddTile ? addButton : removeButton).forceActiveFocus(Qt.TabFocusReason)
                }

                Column {
                    id: content
                    x: 8
                    y: 8
                    Label {
                        id: caption
                        objectName: "imageCaption"
                        width: 80
                        height: 20
                        // Cut where a character ends (never inside a surrogate pair or before a
                        // combining mark), with an ellipsis.
                        text: captionMetrics.elidedText
                        textFormat: Text.PlainText
                        Accessible.name: tile.spokenName
                        HoverHandler { id: captionHover }
                        HoverTip {
                            target: caption
                            text: tile.name
                            hovered: captionHover.hovered && captionMetrics.elidedText !== tile.name
                            focused: false
                        }
                        TextMetrics {
                            id: captionMetrics
                            font: caption.font
                            text: tile.name
                            elide: Text.ElideRight
                            elideWidth: caption.width
                        }
                        // New pictures' names in the theme's blue.
                        color: tile.kind === ImageGridModel.NewImageTile ? ThemeModel.themeData.accentColor
                                                                         : tile.Material.foreground
                    }
                    Item {
                        width: 100
                        height: 100
                        ImageStringThumb {
                            id: evidenceThumb
                            objectName: "evidenceImage"
                            visible: tile.kind === ImageGridModel.EvidenceTile
                            anchors.fill: parent
                            img: visible ? tile.img : ""
                            Accessible.name: tile.spokenName
                        }
                        ImageThumbnail {
                            id: newThumb
                            objectName: "newImage"
                            visible: tile.kind === ImageGridModel.NewImageTile
                            anchors.fill: parent
                            path: visible ? tile.path : ""
                            Accessible.role: Accessible.Graphic
                            Accessible.name: tile.name
                        }
                        PlaceholderReason {
                            objectName: "placeholderReason"
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.bottom: parent.bottom
                            text: tile.kind === ImageGridModel.EvidenceTile ? evidenceThumb.placeholderReason
                                : tile.kind === ImageGridModel.NewImageTile ? newThumb.placeholderReason : ""
                        }
                        AbstractButton {
                            id: viewButton
                            objectName: "viewImageButton"
                            visible: tile.kind !== ImageGridModel.AddTile
                            anchors.fill: parent
                            focusPolicy: Qt.StrongFocus
                            Accessible.role: Accessible.Button
                            Accessible.name: tile.spokenName
                            Accessible.description: "查看大图"
                            HoverTip { target: viewButton; text: tile.name }
                            background: Rectangle {
                                color: "transparent"
                                border.color: tile.Material.accentColor
                                border.width: parent.visualFocus ? 2 : 0
                            }
                            HoverHandler { cursorShape: Qt.PointingHandCursor }
                            onClicked: viewer.show(tile.name, tile.kind === ImageGridModel.EvidenceTile ? tile.img : "",
                                                   tile.kind === ImageGridModel.NewImageTile ? tile.path : "", viewButton)
                            Keys.onReturnPressed: clicked()
                            Keys.onEnterPressed: clicked()
                        }
                        AbstractButton {
                            id: addButton
                            objectName: "addImageButton"
                            visible: tile.kind === ImageGridModel.AddTile
                            anchors.fill: parent
                            focusPolicy: Qt.StrongFocus
                            Accessible.name: "添加图片"
                            background: Rectangle {
                                color: "transparent"
                                border.color: parent.activeFocus ? tile.Material.accentColor : "grey"
                                border.width: parent.activeFocus ? 2 : 1
                            }
                            contentItem: MaterialIcon { name: "add"; size: 40; color: "grey" }
                            HoverHandler { cursorShape: Qt.PointingHandCursor }
                            onClicked: fileDialog.open()
                            Keys.onReturnPressed: clicked()
                            Keys.onEnterPressed: clicked()
                        }
                    }
                }

                AbstractButton {
                    id: removeButton
                    objectName: "removeImageButton" + tile.newIndex
                    visible: tile.kind === ImageGridModel.NewImageTile
                    x: content.x + content.width - width - 2
                    y: content.y + 2
                    width: 15
                    height: 15
                    focusPolicy: Qt.StrongFocus
                    Accessible.name: "删除图片 " + tile.name
                    background: Rectangle {
                        color: "transparent"
                        border.color: tile.Material.accentColor
                        border.width: parent.activeFocus ? 1 : 0
                    }
                    contentItem: Text {
                        text: "X"
                        color: ThemeModel.themeData.redTextColor
                        font.bold: true
                        font.pixelSize: 13
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    HoverHandler { cursorShape: Qt.PointingHandCursor }
                    onClicked: root.removeImage(tile.newIndex, activeFocus && focusReason !== Qt.MouseFocusReason)
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                }
            }
        }
    }

    FileDialogNames { dialog: fileDialog }
    FileDialog {
        id: fileDialog
        objectName: "imageFileDialog"
        title: "File Picker"
        fileMode: FileDialog.OpenFile
        nameFilters: ["图片 (*.bmp *.gif *.jpeg *.jpg *.png)"]
        onAccepted: grid.addImage(selectedFile)
    }
}
