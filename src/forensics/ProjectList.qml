import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tallyra.Shell
import Tallyra.Forensics

// The audit projects of the platform account, fetched a second after opening when none are
// held yet, and refetched on request.
Page {
    id: root
    objectName: "projectList"

    header: TitleBar {
        title: "审计项目列表"
        onBackRequested: root.StackView.view.pop()
    }

    ProjectListState { id: listState }
    Component.onCompleted: listState.open()

    LoadingLabel {
        objectName: "projectsLoading"
        anchors.fill: parent
        anchors.topMargin: 4
        anchors.bottomMargin: 4
        visible: DraftDataModel.projects.count === 0
        image: Qt.resolvedUrl("assets/auditcase.png")
        // "加载中..." until the first fetch (a second after opening) has ended.
        loadState: DraftDataModel.projectsLoadState
    }

    ListView {
        id: list
        objectName: "projectListView"
        anchors.fill: parent
        anchors.topMargin: 4
        anchors.bottomMargin: 4
        // Shown even while empty, so that it holds the keyboard until the first row arrives:
        // the first row is the screen's first useful control.
        focus: true
        keyNavigationEnabled: true
        clip: true
        spacing: 4
        model: DraftDataModel.projects
        // A new list starts with no current row; the keyboard starts on its first.
        onCountChanged: if (currentIndex < 0 && count > 0) currentIndex = 0
        Accessible.role: Accessible.List
        Accessible.name: "审计项目"
        ScrollBar.vertical: ViewScrollBar {}

        delegate: CardTile {
            required property int index
            required property string projectname
            required property int draftCount
            required property var project

            objectName: "projectRow" + index
            width: ListView.view.width - 8
            x: 4
            focus: ListView.isCurrentItem
            name: projectname + " [ " + draftCount + " ]"
            onClicked: {
                if (draftCount > 0)
                    root.StackView.view.push(draftListComponent, { project: project })
                else
                    Feedback.showAlert("提示", "当前审计项目没有底稿")
            }

            Label {
                width: Math.min(implicitWidth, parent.width - countLabel.width)
                text: projectname
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: ThemeModel.themeData.textColor.valid ? ThemeModel.themeData.textColor : "black"
            }
            Label {
                id: countLabel
                text: " [ " + draftCount + " ]"
                // The theme's red accent: Material's red accent reads under 4.5:1.
                color: ThemeModel.themeData.redTextColor
            }
        }
    }

    RoundButton {
        id: refreshButton
        objectName: "refreshButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        width: 56
        height: 56
        highlighted: true
        // The same blue in both themes keeps the white icon readable.
        Material.accent: ThemeModel.themeData.buttonColor
        Accessible.name: "刷新"
        HoverTip { target: refreshButton; text: "刷新 (F5)" }
        contentItem: MaterialIcon { name: "autorenew"; color: "white" }
        onClicked: listState.reloadProjectList()
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
    }

    Component { id: draftListComponent; DraftList {} }

    ListShortcuts {
        page: root
        onReloadRequested: listState.reloadProjectList()
    }
}
