// korvanta-ui-gallery: shows the shared kit's pieces, one page each.
//
//   korvanta-ui-gallery --list              the pages, one a line
//   korvanta-ui-gallery [--page NAME]       shows one page (default: all, with an index)
//   korvanta-ui-gallery --page NAME --shot FILE.png
//                                           draws the page once, saves it and exits;
//                                           fails on a page that drew a single colour
#include "gallery_context.h"
#include "platform/desktop_drop.h"
#include "platform/gui/window_drop_filter.h"
#include "ui/app_fonts.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickStyle>
#include <QQuickWindow>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(KorvantaUiPlugin)

namespace {

using korvanta::GalleryContext;

QStringList split(const char* csv) {
    return QString::fromLatin1(csv).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

void fail(const QString& text) {
    std::fprintf(stderr, "korvanta-ui-gallery: %s\n", qPrintable(text));
}

bool isOneColour(const QImage& image) {
    if (image.isNull()) return true;
    const QImage rgb = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb first = rgb.pixel(0, 0);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            if (line[x] != first) return false;
        }
    }
    return true;
}

// Waits for the page to say it is ready (pages that set up a scene, such as
// a drag in progress, have a `ready` property), lets animations settle, then
// grabs the window.
int shoot(QGuiApplication& app, QQuickWindow& window, const QString& file) {
    QElapsedTimer waited;
    waited.start();
    const auto pageReady = [&] {
        QObject* page = window.findChild<QObject*>(QStringLiteral("galleryPage"));
        if (!page) return false;
        const QVariant ready = page->property("ready");
        return !ready.isValid() || ready.toBool();
    };
    while (!pageReady() && waited.elapsed() < 10000) app.processEvents(QEventLoop::AllEvents, 50);
    if (!pageReady()) {
        fail(QStringLiteral("the page did not get ready within 10 s"));
        return 1;
    }
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 600) app.processEvents(QEventLoop::AllEvents, 20);
    const QImage shot = window.grabWindow();
    if (isOneColour(shot)) {
        fail(QStringLiteral("the page drew a single colour"));
        return 1;
    }
    QDir().mkpath(QFileInfo(file).absolutePath());
    if (!shot.save(file)) {
        fail(QStringLiteral("could not write %1").arg(file));
        return 1;
    }
    std::printf("%s\n", qPrintable(file));
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    // The options are read before the application object exists, so --list
    // and a wrong page answer without a display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The shared interface kit, one page per piece."));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Prints this help."));
    const QCommandLineOption list(QStringLiteral("list"), QStringLiteral("Prints the pages and exits."));
    const QCommandLineOption page(QStringLiteral("page"), QStringLiteral("Shows only this page."),
                                  QStringLiteral("NAME"));
    const QCommandLineOption shot(
        QStringLiteral("shot"), QStringLiteral("Saves the page as a PNG and exits."), QStringLiteral("PNG"));
    parser.addOptions({help, list, page, shot});
    if (!parser.parse(arguments)) {
        fail(parser.errorText());
        return 2;
    }
    if (parser.isSet(help)) {
        std::printf("%s", qPrintable(parser.helpText()));
        return 0;
    }

    const QStringList pages = split(KORVANTA_GALLERY_PAGES);
    const QStringList built = split(KORVANTA_GALLERY_BUILT);
    if (parser.isSet(list)) {
        for (const QString& name : pages) {
            std::printf("%s%s\n", qPrintable(name), built.contains(name) ? "" : "  (not in this build)");
        }
        return 0;
    }
    const QString wanted = parser.value(page);
    if (!wanted.isEmpty() && !pages.contains(wanted)) {
        fail(QStringLiteral("no page \"%1\"; the pages are: %2")
                 .arg(wanted, pages.join(QStringLiteral(", "))));
        return 2;
    }
    if (!wanted.isEmpty() && !built.contains(wanted)) {
        fail(QStringLiteral(
                 "the page \"%1\" is not in this build: its view %2 was missing when it was configured")
                 .arg(wanted, QStringLiteral("app/gallery/") + GalleryContext::pageUrl(wanted).mid(
                                                                   QStringLiteral("qrc:/gallery/").size())));
        return 2;
    }
    if (parser.isSet(shot) && wanted.isEmpty()) {
        fail(QStringLiteral("--shot needs --page"));
        return 2;
    }
    // A screenshot needs no screen.
    if (parser.isSet(shot) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("korvanta-ui-gallery"));
    korvanta::loadAppFonts();
    QQuickStyle::setStyle(QStringLiteral("Material"));
    GalleryContext gallery(pages, built, wanted, parser.isSet(shot));
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    int loadErrors = 0;
    QObject::connect(&engine, &QQmlApplicationEngine::warnings, [&](const QList<QQmlError>& warnings) {
        for (const QQmlError& warning : warnings) {
            fail(warning.toString());
            ++loadErrors;
        }
    });
    engine.rootContext()->setContextProperty(QStringLiteral("gallery"), &gallery);
    engine.load(QUrl(QStringLiteral("qrc:/gallery/GalleryShell.qml")));
    auto* window =
        engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    if (!window) {
        fail(QStringLiteral("the gallery's window could not be loaded"));
        return 1;
    }
    // Files dragged from the file manager reach the drop page's targets.
    korvanta::WindowDropFilter fileDrops(korvanta::DesktopDrop::instance());
    window->installEventFilter(&fileDrops);

    if (parser.isSet(shot)) {
        const int result = shoot(app, *window, parser.value(shot));
        if (loadErrors > 0) {
            fail(QStringLiteral("the page reported %1 QML error(s)").arg(loadErrors));
            return 1;
        }
        return result;
    }
    return app.exec();
}
