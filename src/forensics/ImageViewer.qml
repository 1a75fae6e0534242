import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tallyra.Shell
import Tallyra.Forensics

// An evidence picture over the whole window: fitted to it at first, zoomed with the wheel or
// Ctrl+plus / Ctrl+minus (Ctrl+0 fits it again), dragged when larger than the window; Escape
// or the close button closes it and the keyboard goes back to where it was.
Popup {
    id: viewer
    objectName: "imageViewer"
    property string name
    property string img
    property string path
    property Item opener: null

    function show(name, img, path, opener) {
        viewer.name = name
        viewer.img = img
        viewer.path = path
        viewer.opener = opener
        zoom.reset()
        open()
    }

    parent: Overlay.overlay
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape
    Material.theme: Material.Dark
    background: Rectangle { color: "#1E1E1E" }

    PopupAccessibleName { popup: viewer; value: viewer.name }

    onOpened: closeButton.forceActiveFocus(Qt.OtherFocusReason)
    onClosed: {
        img = ""
        path = ""
        if (opener)
            opener.forceActiveFocus(Qt.OtherFocusReason)
    }

    ZoomLevel {
        id: zoom
        objectName: "imageZoom"
        minimum: 0.25
        maximum: 16
    }

    contentItem: Item {
        Keys.onPressed: (event) => {
            if (!(event.modifiers & Qt.ControlModifier))
                return
            if (event.key === Qt.Key_Plus || event.key === Qt.Key_Equal)
                zoom.zoomIn()
            else if (event.key === Qt.Key_Minus)
                zoom.zoomOut()
            else if (event.key === Qt.Key_0)
                zoom.reset()
            else
                return
            event.accepted = true
        }

        RowLayout {
            id: bar
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.leftMargin: 16
            height: 48
            spacing: 4
            Label {
                id: nameLabel
                objectName: "imageViewerName"
                Layout.fillWidth: true
                text: viewer.name
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
                color: "white"
                font.pixelSize: 16
                Accessible.role: Accessible.StaticText
                Accessible.name: viewer.name
                HoverHandler { id: nameHover }
                HoverTip { target: nameLabel; text: viewer.name; hovered: nameHover.hovered && nameLabel.truncated; focused: false }
            }
            Label {
                objectName: "imageZoomText"
                // Of the picture's own pixels, whatever size it was decoded at.
                text: picture.scalePercent + "%"
                color: "white"
                font.pixelSize: 16
                Accessible.role: Accessible.StaticText
                Accessible.name: "缩放 " + text
            }
            Repeater {
                model: [
                    { name: "imageZoomOut", icon: "zoom_out", label: "缩小", keys: "Ctrl+-" },
                    { name: "imageZoomIn", icon: "zoom_in", label: "放大", keys: "Ctrl++" },
                    { name: "imageFit", icon: "fit_screen", label: "适应窗口", keys: "Ctrl+0" }
                ]
                delegate: ToolButton {
                    id: zoomButton
                    required property var modelData
                    objectName: modelData.name
                    Accessible.name: modelData.label
                    HoverTip { target: zoomButton; text: zoomButton.modelData.label + " (" + zoomButton.modelData.keys + ")" }
                    contentItem: MaterialIcon { name: modelData.icon; color: "white" }
                    onClicked: {
                        if (modelData.name === "imageZoomOut")
                            zoom.zoomOut()
                        else if (modelData.name === "imageZoomIn")
                            zoom.zoomIn()
                        else
                            zoom.reset()
                    }
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                }
            }
            ToolButton {
                id: closeButton
                objectName: "imageViewerClose"
                Accessible.name: "关闭"
                HoverTip { target: closeButton; text: "关闭 (Esc)" }
                contentItem: MaterialIcon { name: "close"; color: "white" }
                onClicked: viewer.close()
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
            }
        }

        Flickable {
            id: view
            objectName: "imageViewerView"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: bar.bottom
            anchors.bottom: parent.bottom
            clip: true
            contentWidth: Math.max(width, picture.width)
            contentHeight: Math.max(height, picture.height)
            boundsBehavior: Flickable.StopAtBounds

            FullSizeImage {
                id: picture
                objectName: "fullSizeImage"
                img: viewer.img
                path: viewer.path
                // Worked out again once the picture is decoded.
                readonly property real fit: sourceSize.width > 0 ? fitScale(view.width, view.height) : 1
                width: sourceSize.width * fit * zoom.factor
                height: sourceSize.height * fit * zoom.factor
                x: Math.max(0, (view.width - width) / 2)
                y: Math.max(0, (view.height - height) / 2)
                Accessible.role: Accessible.Graphic
                Accessible.name: viewer.name
            }
            PlaceholderReason {
                objectName: "fullSizeReason"
                x: Math.max(0, (view.width - width) / 2)
                y: picture.y + picture.height + 8
                text: picture.placeholderReason
                pixelSize: 16
            }
        }
        // The wheel zooms; the picture is dragged to move it.
        MouseArea {
            anchors.fill: view
            acceptedButtons: Qt.NoButton
            onWheel: (wheel) => zoom.wheel(wheel.angleDelta.y)
        }
    }
}
