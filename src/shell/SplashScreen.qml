import QtQuick
import Tallyra.Shell
import QtQuick.Controls

// The start route: the product image on brand blue, then the start-up decision.
Page {
    id: root
    objectName: "splashScreen"
    Accessible.name: "Tallyra"
    background: Rectangle { color: "#3399FF" }

    Image {
        objectName: "splashImage"
        anchors.centerIn: parent
        // tallyra@2x.png on 2x screens, so the size in units is the same on every screen.
        source: "assets/tallyra.png"
        // Natural size, scaled down with its proportions only when the window is smaller.
        width: Math.min(implicitWidth, root.width)
        height: Math.min(implicitHeight, root.height)
        fillMode: Image.PreserveAspectFit
        smooth: true
        Accessible.role: Accessible.Graphic
        Accessible.name: "Tallyra"
    }

    SplashState { id: state }
    // The half second counts from the first frame that shows this screen.
    Component.onCompleted: state.jumpWhenShown(root.Window.window)
}
