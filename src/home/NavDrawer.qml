import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tallyra.Shell
import Tallyra.Home

// The home screen's drawer, from the right. Made anew on every opening and discarded when
// closed, so the greeting is read from the store each time.
Drawer {
    id: drawer
    objectName: "navDrawer"
    // Run 200 ms after "关于" has closed the drawer.
    property var aboutAction

    edge: Qt.RightEdge
    width: Math.min(304, parent ? parent.width * 0.85 : 304)
    height: parent ? parent.height : 0
    focus: true

    PopupAccessibleName { popup: drawer; value: "菜单" }

    NavDrawerState {
        id: state
        onSignOutConfirmed: drawer.close()
    }
    Component.onCompleted: state.load()

    Flickable {
        anchors.fill: parent
        anchors.bottomMargin: signOut.height + 10
        contentHeight: entries.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: entries
            width: parent.width

            RowLayout {
                width: parent.width
                spacing: 0
                RoundImage {
                    objectName: "drawerAvatar"
                    source: Qt.resolvedUrl("assets/favicon.ico")
                    radius: 20
                    Layout.preferredWidth: 40
                    Layout.preferredHeight: 40
                    Layout.margins: 16
                    Accessible.ignored: true
                }
                ItemDelegate {
                    id: greeting
                    objectName: "drawerGreeting"
                    text: "欢迎 " + state.userName
                    Layout.fillWidth: true
                    contentItem: Label {
                        text: greeting.text
                        // The name is a stored value: shown as it is.
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        verticalAlignment: Text.AlignVCenter
                    }
                    focusPolicy: Qt.StrongFocus
                    // The keyboard starts at the top of the drawer.
                    focus: true
                    Accessible.name: text
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                    onClicked: state.showUserInfo(Qt.resolvedUrl("assets/favicon.ico"))
                }
            }
            MenuSeparator { width: parent.width }

            DrawerEntry {
                objectName: "drawerForensics"
                iconName: "ad_units"
                text: "移动取证"
                onClicked: {
                    drawer.close()
                    Navigator.push("/forensics")
                }
            }
            DrawerEntry {
                objectName: "drawerTheme"
                iconName: "wifi_protected_setup"
                text: "切换主题"
                onClicked: ThemeModel.toggleTheme()
            }
            DrawerEntry {
                objectName: "drawerMakerSite"
                iconName: "account_balance"
                text: "访问Orvane"
                // A failure to open the maker's site is not reported.
                onClicked: Platform.launchUrl(Deployment.makerSiteUrl)
            }
            DrawerEntry {
                objectName: "drawerVersionCheck"
                visible: state.versionCheckOffered
                iconName: "error"
                text: "检查版本"
                onClicked: state.checkVersion()
            }
            DrawerEntry {
                objectName: "drawerAbout"
                iconName: "apps"
                text: "关于"
                onClicked: {
                    const about = drawer.aboutAction
                    drawer.close()
                    Platform.setTimeout(about, 200)
                }
            }
        }
    }

    DrawerEntry {
        id: signOut
        objectName: "drawerSignOut"
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 10
        iconName: "west"
        text: "退出"
        onClicked: state.signOut()
    }
}
