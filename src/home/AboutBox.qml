import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tallyra.Shell
import Tallyra.Home

// The About box: name, version, icon and copyright, with the licence page and "关闭".
// The two button labels come through the program's localization.
Dialog {
    id: about
    objectName: "aboutBox"
    signal licensesRequested()

    parent: Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: parent

    PopupAccessibleName { popup: about; value: AboutInfo.applicationName }

    ColumnLayout {
        spacing: 24
        RowLayout {
            spacing: 24
            Image {
                objectName: "aboutIcon"
                source: "assets/app.png"
                Layout.preferredWidth: 48
                Layout.preferredHeight: 48
                Layout.alignment: Qt.AlignTop
                sourceSize.width: 96
                smooth: true
                Accessible.ignored: true
            }
            ColumnLayout {
                spacing: 8
                Label {
                    objectName: "aboutName"
                    text: AboutInfo.applicationName
                    textFormat: Text.PlainText
                    font.pixelSize: 22
                }
                Label {
                    objectName: "aboutVersion"
                    text: AboutInfo.versionText
                    textFormat: Text.PlainText
                }
            }
        }
        Label {
            objectName: "aboutCopyright"
            text: AboutInfo.copyright
            textFormat: Text.PlainText
        }
    }

    footer: DialogButtonBox {
        id: buttons
        Accessible.name: "对话框按钮"
        standardButtons: DialogButtonBox.Close
        Button {
            objectName: "aboutLicenses"
            text: qsTranslate("CloudAppLocalization", "View licenses")
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.ActionRole
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            onClicked: about.licensesRequested()
        }
        Component.onCompleted: {
            const close = standardButton(DialogButtonBox.Close)
            close.objectName = "aboutClose"
            // Enter presses it, as Space does.
            close.Keys.returnPressed.connect(() => close.clicked())
            close.Keys.enterPressed.connect(() => close.clicked())
        }
    }
    onOpened: buttons.standardButton(DialogButtonBox.Close).forceActiveFocus()
}
