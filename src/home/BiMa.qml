import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tallyra.Home

// The blockchain confirmation partner: its mini-program and the way to its web version.
PartnerPage {
    id: page
    objectName: "biMaPage"
    title: "Dovrelle"

    Column {
        anchors.centerIn: parent
        spacing: 10

        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "微信小程序"
        }
        Image {
            objectName: "biMaImage"
            anchors.horizontalCenter: parent.horizontalCenter
            source: "assets/bima.png"
            // Natural size, scaled down with its proportions when the page is smaller.
            width: Math.min(implicitWidth, page.width)
            height: Math.min(implicitHeight, Math.max(0, page.availableHeight - 120))
            fillMode: Image.PreserveAspectFit
            smooth: true
            Accessible.role: Accessible.Graphic
            Accessible.name: "微信小程序"
        }
        Button {
            objectName: "biMaWebButton"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "进入网页版"
            flat: true
            // The first useful control of the page.
            focus: true
            // Bright blue that still reads at 4.5:1 on the white page (Blue 800).
            Material.foreground: "#1565C0"
            Accessible.name: text
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            HoverHandler { cursorShape: Qt.PointingHandCursor }
            onClicked: PartnerLinks.openTransferPage()
        }
    }
}
