import QtQuick
import QtQuick.Controls
import Tallyra.Shell
import Tallyra.Forensics

// The working papers of one project. It keeps the project it was opened with.
Page {
    id: root
    objectName: "draftList"
    required property projectInfo project

    header: TitleBar {
        title: root.project.projectname
        onBackRequested: root.StackView.view.pop()
    }

    DraftItemListModel { id: drafts; project: root.project }

    ListView {
        objectName: "draftListView"
        anchors.fill: parent
        anchors.topMargin: 4
        anchors.bottomMargin: 4
        // The first row is the screen's first useful control.
        focus: true
        keyNavigationEnabled: true
        clip: true
        spacing: 4
        model: drafts
        Accessible.role: Accessible.List
        Accessible.name: "底稿"
        ScrollBar.vertical: ViewScrollBar {}

        delegate: CardTile {
            required property int index
            required property string draftname
            required property var draft

            objectName: "draftRow" + index
            width: ListView.view.width - 8
            x: 4
            focus: ListView.isCurrentItem
            name: draftname
            onClicked: {
                DraftDataModel.setCurrentDraftItem(draft)
                root.StackView.view.push(draftViewComponent)
            }

            Label {
                width: parent.width
                text: draftname
                textFormat: Text.PlainText
                elide: Text.ElideRight
            }
        }
    }

    Component { id: draftViewComponent; DraftView {} }
}
