#include "myapp.h"

#include "accessibletext.h"
#include "appfonts.h"
#include "deployment.h"
#include "desktopnotifier.h"
#include "localization.h"
#include "logredaction.h"
#include "navigator.h"
#include "platform.h"
#include "preferences.h"
#include "singleinstance.h"
#include "windowplacement.h"
#include "thememodel.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QIcon>
#include <QLocale>
#include <QNetworkProxyFactory>
#include <QPixmap>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTextStream>

#include <memory>

MyApp::MyApp(QObject *parent)
    : QObject(parent)
{
}

MyApp::~MyApp() = default;

void MyApp::applyApplicationSettings(QGuiApplication &app)
{
    QGuiApplication::setApplicationName(QStringLiteral("Tallyra"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Tallyra"));
    QGuiApplication::setOrganizationName(QStringLiteral("Tallyra"));
    QGuiApplication::setApplicationVersion(QStringLiteral("1.0.116"));
    // The desktop entry's name: on Wayland it picks the window's icon and groups its windows.
    QGuiApplication::setDesktopFileName(QStringLiteral(TALLYRA_APP_ID));
    QNetworkProxyFactory::setUseSystemConfiguration(true);

    // One locale, English (United States). The toolkit's own texts read in Chinese, as the
    // program's do; our replacement labels, installed last, are asked first.
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    QLocale::setDefault(locale);
    ToolkitTranslations::install(app);
    const CloudAppLocalizationDelegate delegate;
    if (delegate.isSupported(locale))
        QCoreApplication::installTranslator(delegate.load(locale, &app));

    QQuickStyle::setStyle(QStringLiteral("Material"));
    installAccessibleText();

    // Qt Quick packs small pictures into one shared texture that it allocates whole (8 MB) for
    // the first of them. The icons share it; a picture above 128 pixels, such as the splash
    // screen's, gets a texture of its own, so that the start does without the shared one.
    if (!qEnvironmentVariableIsSet("QSG_ATLAS_SIZE_LIMIT"))
        qputenv("QSG_ATLAS_SIZE_LIMIT", "128");
}

void MyApp::applyFonts()
{
    if (!AppFonts::registerIconFont())
        qWarning("The icon font could not be loaded from %s", qPrintable(AppFonts::kIconFontFile));
    AppFonts::applyCjkFallbacks();
}

QString MyApp::configure(QGuiApplication &app)
{
    applyApplicationSettings(app);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Tallyra desktop client"));
    parser.addHelpOption();
    const QCommandLineOption deploymentOption(
        QStringLiteral("deployment"), QStringLiteral("Read the deployment settings from <file>."),
        QStringLiteral("file"));
    parser.addOption(deploymentOption);
    if (!parser.parse(app.arguments()))
        return parser.errorText();
    if (parser.isSet(QStringLiteral("help"))) {
        return parser.helpText();
    }

    return parser.isSet(deploymentOption) ? Deployment::load(parser.value(deploymentOption), true)
                                          : Deployment::loadFromLookupPaths();
}

void MyApp::loadWindow(QQmlApplicationEngine &engine, const QVariantMap &initialProperties)
{
    // The splash screen draws no text. Reading the font configuration and the icon font takes
    // longer than everything else before its first frame, so the fonts are set up just before
    // the screen that follows it is made (this connection runs ahead of the window's own).
    QObject::connect(Navigator::instance(), &Navigator::pushRequested, &engine, &MyApp::applyFonts,
                     Qt::SingleShotConnection);
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.setInitialProperties(initialProperties);
    // Qt 6.4 has no loadFromModule: the window is loaded by its resource address.
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Tallyra/App/AppWindow.qml")));
    // The same artwork as the desktop entry's icon, for platforms that take it from the window.
    // The splash screen does without it: it is set once the first frame is on screen. (Read as
    // a pixmap: QIcon reading a file itself loads every image plugin first.)
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (!window)
        return;
    auto shown = std::make_shared<QMetaObject::Connection>();
    *shown = QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [shown] {
            QObject::disconnect(*shown);
            QGuiApplication::setWindowIcon(QIcon(QPixmap(QStringLiteral(":/qt/qml/Tallyra/Shell/assets/app.png"))));
        },
        Qt::QueuedConnection);
}

MyApp::Started MyApp::start(QGuiApplication &app, const QString &instanceName)
{
    installRedactingMessageHandler();
    if (const QString error = configure(app); !error.isEmpty()) {
        QTextStream(stderr) << error << '\n';
        return Started::Failed;
    }
    m_instance = new SingleInstance(instanceName, this);
    if (!m_instance->claim())
        return Started::HandedOver;
    m_engine = new QQmlApplicationEngine(this);
    QObject::connect(m_engine, &QQmlApplicationEngine::objectCreationFailed, &app,
                     [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    m_placement = new WindowPlacement(Preferences::openPlainStore(), &WindowPlacement::connectedScreens, this);
    loadWindow(*m_engine, m_placement->initialProperties());
    auto *window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().value(0));
    if (!window)
        return Started::Failed;
    raiseOnRequest(m_instance, window);
    m_placement->track(window);
    DesktopNotifier::instance()->setWindow(window);
    return Started::Running;
}

void MyApp::raiseOnRequest(SingleInstance *instance, QWindow *window)
{
    connect(instance, &SingleInstance::activationRequested, window, [window] { Platform::bringToFront(window); });
}
