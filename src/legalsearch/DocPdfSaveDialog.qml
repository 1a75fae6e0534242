import QtQuick
import QtQuick.Dialogs
import Tallyra.LegalSearch

// The system's save dialog for a document as an A4 PDF, starting at a file named after its
// title; the chosen file is written by DocPdfExport.
FileDialog {
    id: dialog
    objectName: "pdfSaveDialog"
    property alias doc: exporter.doc
    readonly property bool busy: exporter.busy
    title: "导出PDF"
    fileMode: FileDialog.SaveFile
    nameFilters: ["PDF 文件 (*.pdf)"]
    defaultSuffix: "pdf"

    // Asked again at each opening: the title is that of the document shown now.
    function start() {
        if (exporter.busy)
            return
        selectedFile = exporter.suggestedFile
        open()
    }
    onAccepted: exporter.save(selectedFile)

    property DocPdfExport exporter: DocPdfExport {
        id: exporter
        objectName: "docPdfExport"
    }
}
