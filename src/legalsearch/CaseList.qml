import QtQuick
import Tallyra.LegalSearch

// Route "/auditcase": the library of audit cases.
DocumentList {
    objectName: "caseList"
    documents: DataModel.cases
    total: DataModel.caseTotal
    status: DataModel.caseStatus
    loadState: DataModel.caseLoadState
    libraryName: "审计案例"
    emptyImage: Qt.resolvedUrl("assets/auditcase.png")
    onLoadRequested: (text) => DataModel.getCases(text)
    onReloadRequested: (text) => DataModel.reloadCases(text)
}
