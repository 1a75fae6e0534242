import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tallyra.Shell

// The application window: one navigation stack under the overlay host.
ApplicationWindow {
    id: window
    objectName: "appWindow"
    title: "Tallyra"
    width: 1100
    height: 760
    minimumWidth: 360
    minimumHeight: 480
    visible: true

    Material.theme: ThemeModel.themeData.dark ? Material.Dark : Material.Light
    Material.foreground: ThemeModel.themeData.textColor
    Material.accent: ThemeModel.themeData.accentColor
    Material.primary: Material.Blue

    // Route name -> screen, in table order. Every navigation by name resolves here. Each screen
    // (with its module, pictures and fonts) is loaded when it is first pushed: the start shows
    // the splash screen as soon as the toolkit can.
    readonly property var appRouters: ({
        "/": "qrc:/qt/qml/Tallyra/Shell/SplashScreen.qml",
        "/login": "qrc:/qt/qml/Tallyra/Account/Login.qml",
        "/home": "qrc:/qt/qml/Tallyra/Home/HomePage.qml",
        "/microprogram": "qrc:/qt/qml/Tallyra/Home/MicroProgram.qml",
        "/blockchain": "qrc:/qt/qml/Tallyra/Home/BiMa.qml",
        "/law": "qrc:/qt/qml/Tallyra/LegalSearch/LawList.qml",
        "/auditcase": "qrc:/qt/qml/Tallyra/LegalSearch/CaseList.qml",
        "/forensics": "qrc:/qt/qml/Tallyra/Forensics/ForensicsConfig.qml",
        "/forensiclist": "qrc:/qt/qml/Tallyra/Forensics/ProjectList.qml",
        "/asr": "qrc:/qt/qml/Tallyra/Transcription/ASRIndex.qml",
    })

    function pushRoute(route) {
        const screen = appRouters[route]
        if (!screen) {
            console.warn("Navigation to an unknown route:", route)
            return null
        }
        return stack.push(screen)
    }

    StackView {
        id: stack
        objectName: "navigationStack"
        anchors.fill: parent
        focus: true
        Component.onCompleted: window.pushRoute("/")
    }

    // Closing while files go up asks first; confirmed, the window closes and the uploads end with it.
    onClosing: (close) => { close.accepted = UploadList.mayClose() }
    Connections {
        target: UploadList
        function onCloseConfirmed() { window.close() }
    }

    Connections {
        target: Navigator
        function onPushRequested(route) { window.pushRoute(route) }
    }

    // The overlay and the dialogs' host, made with the first thing Feedback is asked to show.
    // The loader is synchronous: the host is there to hear the request that made it.
    Loader {
        objectName: "feedbackHostLoader"
        anchors.fill: parent
        z: 1
        active: Feedback.engaged
        source: "qrc:/qt/qml/Tallyra/Shell/FeedbackHost.qml"
    }
}
