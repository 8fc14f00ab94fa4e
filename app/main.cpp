#include <QtQml/qqmlextensionplugin.h>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>

#include <clocale>

Q_IMPORT_QML_PLUGIN(KorvantaPlugin)

int main(int argc, char* argv[]) {
    // Web views need their context before the application object exists.
    QtWebEngineQuick::initialize();
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Korvanta"));
    QGuiApplication::setOrganizationName(QStringLiteral("Korvanta"));
    // libmpv refuses to start under any other numeric locale.
    std::setlocale(LC_NUMERIC, "C");

    for (const char* font :
         {":/fonts/opentype/inter/Inter-Regular.otf", ":/fonts/opentype/inter/Inter-Medium.otf",
          ":/fonts/opentype/inter/Inter-SemiBold.otf", ":/fonts/opentype/inter/Inter-Bold.otf",
          ":/fonts/truetype/jetbrains-mono/JetBrainsMono-Regular.ttf",
          ":/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"}) {
        QFontDatabase::addApplicationFont(QString::fromLatin1(font));
    }
    QQuickStyle::setStyle(QStringLiteral("Material"));

    QQmlApplicationEngine engine;
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app, [] { QCoreApplication::exit(1); },
        Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Korvanta/Main.qml")));
    return app.exec();
}
