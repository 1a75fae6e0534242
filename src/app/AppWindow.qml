import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tallyra.Shell
import Tallyra.Account
import Tallyra.Home
import Tallyra.LegalSearch
import Tallyra.Forensics
import Tallyra.Transcription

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

    // Route name -> screen, in table order. Every navigation by name resolves here.
    readonly property var appRouters: ({
        "/": splashScreen,
        "/login": login,
        "/home": homePage,
        "/microprogram": microProgram,
        "/blockchain": biMa,
        "/law": lawList,
        "/auditcase": caseList,
        "/forensics": forensicsConfig,
        "/forensiclist": projectList,
        "/asr": asrIndex,
    })

    Component { id: splashScreen; SplashScreen {} }
    Component { id: login; Login {} }
    Component { id: homePage; HomePage {} }
    Component { id: microProgram; MicroProgram {} }
    Component { id: biMa; BiMa {} }
    Component { id: lawList; LawList {} }
    Component { id: caseList; CaseList {} }
    Component { id: forensicsConfig; ForensicsConfig {} }
    Component { id: projectList; ProjectList {} }
    Component { id: asrIndex; ASRIndex {} }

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

    Connections {
        target: Navigator
        function onPushRequested(route) { window.pushRoute(route) }
    }

    FeedbackHost {
        anchors.fill: parent
        z: 1
    }
}
