import QtQuick
import Tallyra.LegalSearch

// Route "/law": the library of laws and regulations.
DocumentList {
    objectName: "lawList"
    documents: DataModel.laws
    total: DataModel.lawTotal
    status: DataModel.lawStatus
    loadState: DataModel.lawLoadState
    libraryName: "法律法规"
    emptyImage: Qt.resolvedUrl("assets/law.png")
    onLoadRequested: (text) => DataModel.getLaws(text)
    onReloadRequested: (text) => DataModel.reloadLaws(text)
}
