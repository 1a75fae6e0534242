import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tallyra.Shell
import Tallyra.LegalSearch

// The list screen of one document library: the search field in the title bar, the documents
// loaded so far with a status row after them, and the server's total at the bottom.
// LawList and CaseList set what differs; everything shown comes from DataModel.
Page {
    id: screen

    property DocListModel documents
    // The server's count, which may exceed 32 bits.
    property double total: 0
    property string status
    // Where the library's loading stands (LoadState).
    property int loadState: LoadState.Idle
    property url emptyImage
    // The library's name, as the home screen's tool calls it.
    property string libraryName
    // Asks the model for the next page for the text (a new search when the text changed).
    signal loadRequested(string text)
    // Asks for the first page for the text again (F5).
    signal reloadRequested(string text)

    // The indicator turns while a page loads or is to come at the end of the list, never
    // after the last page, a search that found nothing or a failure.
    readonly property bool spinning: loadState === LoadState.Loading || loadState === LoadState.Idle

    // Both Enter and the magnifier search with what the field holds now.
    function onSearchIconTapped(value) {
        screen.loadRequested(searchBar.text)
    }

    // The next page is asked for only when the list is scrolled exactly to its end.
    function checkEndOfList() {
        if (list.count > 0 && list.atYEnd)
            screen.loadRequested(searchBar.text)
    }

    function openDocument(doc) {
        screen.StackView.view.push(Platform.isMobile() ? webDetail : mdDetail, { doc: doc })
    }

    Component { id: mdDetail; MdDocDetail {} }
    Component { id: webDetail; WebDocDetail {} }

    ListShortcuts {
        page: screen
        onReloadRequested: screen.reloadRequested(searchBar.text)
        onFindRequested: searchBar.focusField()
    }

    header: TitleBar {
        // The search field is the screen's first useful control.
        focus: true
        screenName: screen.libraryName
        onBackRequested: screen.StackView.view.pop()
        titleContent: ListViewSearchBar {
            id: searchBar
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 8
            KeyNavigation.tab: list
            searchTip: "搜索 (Enter)，重新加载 (F5)"
            onSearch: (value) => screen.onSearchIconTapped(value)
        }
    }

    LoadingLabel {
        anchors.fill: parent
        visible: list.count === 0
        image: screen.emptyImage
        loadState: screen.loadState
    }

    ListView {
        id: list
        objectName: "documentList"
        anchors.fill: parent
        visible: count > 0
        activeFocusOnTab: true
        clip: true
        model: screen.documents
        boundsBehavior: Flickable.StopAtBounds
        topMargin: 4
        bottomMargin: 4
        highlightFollowsCurrentItem: true
        highlightMoveDuration: 0
        keyNavigationEnabled: true
        Accessible.role: Accessible.List
        Accessible.name: "文档列表"

        delegate: DocumentCard {
            width: ListView.view.width
            focus: ListView.isCurrentItem
            highlighted: ListView.isCurrentItem && ListView.view.activeFocus && list.keyboardUsed
            onOpened: (doc) => screen.openDocument(doc)
        }

        footer: LoadingTile {
            objectName: "statusRow"
            width: ListView.view.width
            text: screen.status
            spinning: screen.spinning
        }

        ScrollBar.vertical: ViewScrollBar { objectName: "documentScrollBar" }

        onContentYChanged: screen.checkEndOfList()

        // The current row is marked only once the keyboard is used in the list.
        property bool keyboardUsed: false

        function scrollTo(y) {
            contentY = Math.max(originY - topMargin,
                                Math.min(y, originY + contentHeight + bottomMargin - height))
        }

        Keys.onPressed: (event) => {
            keyboardUsed = true
            switch (event.key) {
            case Qt.Key_End:
                positionViewAtEnd()
                scrollTo(originY + contentHeight)
                break
            case Qt.Key_Home:
                positionViewAtBeginning()
                scrollTo(originY - topMargin)
                break
            case Qt.Key_PageDown:
                scrollTo(contentY + height)
                break
            case Qt.Key_PageUp:
                scrollTo(contentY - height)
                break
            case Qt.Key_Return:
            case Qt.Key_Enter:
            case Qt.Key_Space:
                if (currentItem)
                    screen.openDocument(currentItem.doc)
                break
            default:
                return
            }
            event.accepted = true
        }
    }

    footer: ListViewBottomBar {
        objectName: "documentTotal"
        text: "共" + screen.total + "条"
    }
}
