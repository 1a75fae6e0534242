import QtQuick
import QtQuick.Controls

// The QR code of Tallyra's own mini-program.
PartnerPage {
    id: page
    objectName: "microProgramPage"
    title: "Tallyra小程序"
    // The page's only control is the way back.
    StackView.onActivated: header.focusBack()

    Image {
        objectName: "microProgramImage"
        anchors.centerIn: parent
        source: "assets/mqr.jpeg"
        width: Math.min(implicitWidth, page.availableWidth)
        height: Math.min(implicitHeight, page.availableHeight)
        fillMode: Image.PreserveAspectFit
        smooth: true
        Accessible.role: Accessible.Graphic
        Accessible.name: "Tallyra小程序"
    }
}
