// Names come from servers and other people. Whatever they hold (markup,
// remote pictures) is drawn as the characters typed, and nothing is fetched
// because of them.

#include "composition/app_container.h"
#include "composition/app_root.h"
#include "fake_window.h"
#include "platform/full_screen_controller.h"
#include "test_client.h"
#include "ui/app_fonts.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQmlNetworkAccessManagerFactory>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

namespace korvanta {
namespace {

// Every request the QML engine makes (pictures of rich text among them),
// from whichever thread makes it.
struct RequestLog {
    QMutex mutex;
    QList<QUrl> urls;

    void add(const QUrl& url) {
        const QMutexLocker lock(&mutex);
        urls.append(url);
    }
    QList<QUrl> all() {
        const QMutexLocker lock(&mutex);
        return urls;
    }
};

class RecordingManager final : public QNetworkAccessManager {
public:
    RecordingManager(RequestLog& log, QObject* parent) : QNetworkAccessManager(parent), log_(log) {}

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* data) override {
        log_.add(request.url());
        // The test's own sentinel loads, so no refused fetch warns while the
        // test still holds it.
        if (request.url().path() == QLatin1String("/sentinel.png")) {
            QNetworkRequest answered(request);
            answered.setUrl(QUrl(QStringLiteral(
                "data:image/png;base64,"
                "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAAC0lEQVR4nGNgAAIAAAUAAXpeqz8AAAAASUVORK5CYII=")));
            return QNetworkAccessManager::createRequest(op, answered, data);
        }
        return QNetworkAccessManager::createRequest(op, request, data);
    }

private:
    RequestLog& log_;
};

class RecordingFactory final : public QQmlNetworkAccessManagerFactory {
public:
    explicit RecordingFactory(RequestLog& log) : log_(log) {}
    QNetworkAccessManager* create(QObject* parent) override { return new RecordingManager(log_, parent); }

private:
    RequestLog& log_;
};

void collectTexts(QQuickItem* item, QList<QQuickItem*>& out) {
    if (!item) return;
    if (item->inherits("QQuickText")) out.append(item);
    for (QQuickItem* child : item->childItems()) collectTexts(child, out);
}

QList<QQuickItem*> textsShowing(QQuickWindow* window, const QString& part) {
    QList<QQuickItem*> all;
    collectTexts(window->contentItem(), all);
    QList<QQuickItem*> showing;
    for (QQuickItem* text : all) {
        if (text->isVisible() && text->property("text").toString().contains(part)) showing.append(text);
    }
    return showing;
}

const QString kAttacker = QStringLiteral("http://127.0.0.1:9/attacker.png");


// The app's root view on `root`, in a window of 1280 × 800, exposed.
QQuickWindow* loadRootView(QQmlApplicationEngine& engine, AppRoot& root) {
    loadAppFonts();
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.setInitialProperties({{QStringLiteral("appRoot"), QVariant::fromValue(&root)}});
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Korvanta/Main.qml")));
    if (engine.rootObjects().size() != 1) return nullptr;
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    if (!window) return nullptr;
    window->resize(1280, 800);
    return QTest::qWaitForWindowExposed(window) ? window : nullptr;
}

TEST(HostileText, AHostileRoomAndMemberNameFetchNothingAndShowTheirCharacters) {
    testing::TestServer server;
    ASSERT_TRUE(server.start());
    const QString markup =
        QStringLiteral("<img src=\"%1\"><font color=\"red\" size=\"7\"> HOST</font>").arg(kAttacker);
    testing::TestClient client(server.wsUrl());
    client.connectAs(QStringLiteral("Eve") + markup);
    ASSERT_TRUE(client.waitForStatus(ConnectionState::Status::ready));
    client.roomCommands().createRoom(("Hall" + markup).toStdString());
    ASSERT_TRUE(client.waitForRoom());

    RequestLog log;
    RecordingFactory factory(log);
    testing::FakeWindow fakeWindow;
    FullScreenController fullScreen{fakeWindow, *client.clock};
    AppRoot root{*client.app, {&fullScreen, 1.0}};
    QQmlApplicationEngine engine;
    engine.setNetworkAccessManagerFactory(&factory);
    QQuickWindow* window = loadRootView(engine, root);
    ASSERT_NE(window, nullptr);

    // The room's name and the member's both show, as typed.
    ASSERT_TRUE(
        testing::waitUntil([&] { return !textsShowing(window, QStringLiteral("Hall<img")).isEmpty(); }));
    ASSERT_TRUE(
        testing::waitUntil([&] { return !textsShowing(window, QStringLiteral("Eve<img")).isEmpty(); }));
    const QImage shot = window->grabWindow();
    QDir().mkpath(QStringLiteral(KORVANTA_TEST_OUTPUT_DIR));
    shot.save(QStringLiteral(KORVANTA_TEST_OUTPUT_DIR "/hostile_names.png"));
    for (QQuickItem* text : textsShowing(window, QStringLiteral("<img"))) {
        EXPECT_EQ(text->property("textFormat").toInt(), 0 /* Text.PlainText */)
            << text->property("text").toString().toStdString();
    }
    // Tooltips ("Added by …") share one tooltip, which reads plain text too.
    QQmlExpression tooltip(qmlContext(window), window->contentItem(),
                           QStringLiteral("ToolTip.toolTip.contentItem.textFormat"));
    EXPECT_EQ(tooltip.evaluate().toInt(), 0);

    // Pictures are fetched one after another: once a picture asked for now
    // has been requested, one that a name asked for would have been too.
    const QString sentinel = QStringLiteral("http://127.0.0.1:9/sentinel.png");
    QQmlComponent component(&engine);
    component.setData(QStringLiteral("import QtQuick\nImage { source: \"%1\" }").arg(sentinel).toUtf8(),
                      QUrl());
    std::unique_ptr<QObject> image(component.create());
    ASSERT_NE(image, nullptr) << component.errorString().toStdString();
    qobject_cast<QQuickItem*>(image.get())->setParentItem(window->contentItem());
    ASSERT_TRUE(testing::waitUntil([&] { return log.all().contains(QUrl(sentinel)); }));
    ASSERT_TRUE(testing::waitUntil([&] { return image->property("status").toInt() == 1 /* Image.Ready */; }));
    EXPECT_FALSE(log.all().contains(QUrl(kAttacker)));
    image.reset();
}

// A name written right to left stands where every other name does, at the
// start of its line after the crumb, the icon or the label before it, not
// pushed to the far end of its row.
TEST(HostileText, ARightToLeftNameStartsWhereEveryNameStarts) {
    testing::TestServer server;
    ASSERT_TRUE(server.start());
    const QString hebrew = QStringLiteral(u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD");
    testing::TestClient client(server.wsUrl());
    client.connectAs(hebrew);
    ASSERT_TRUE(client.waitForStatus(ConnectionState::Status::ready));
    client.roomCommands().createRoom(hebrew.toStdString());
    ASSERT_TRUE(client.waitForRoom());

    testing::FakeWindow fakeWindow;
    FullScreenController fullScreen{fakeWindow, *client.clock};
    AppRoot root{*client.app, {&fullScreen, 1.0}};
    QQmlApplicationEngine engine;
    QQuickWindow* window = loadRootView(engine, root);
    ASSERT_NE(window, nullptr);

    ASSERT_TRUE(testing::waitUntil([&] { return textsShowing(window, hebrew).size() >= 2; }))
        << "the crumb and the room pane name the room";
    const QImage shot = window->grabWindow();
    QDir().mkpath(QStringLiteral(KORVANTA_TEST_OUTPUT_DIR));
    shot.save(QStringLiteral(KORVANTA_TEST_OUTPUT_DIR "/right_to_left_names.png"));
    for (QQuickItem* text : textsShowing(window, hebrew)) {
        EXPECT_NE(text->property("effectiveHorizontalAlignment").toInt(), int(Qt::AlignRight))
            << text->objectName().toStdString() << ": " << text->property("text").toString().toStdString();
    }
}

// Every Text and Label in the app's views says how it reads its text, so a
// new one cannot fall back to Qt's guess (which takes markup in a name for
// markup); AppText, the kit's text, reads plain text. Each says where its
// line starts too: left to itself, Qt would push a name written right to
// left to the far end of its row. And no web view
// keeps a site's session cookies on disk beyond what the site asked for.
TEST(HostileText, EveryTextOfTheViewsNamesItsFormat) {
    static const QRegularExpression bareText(QStringLiteral("(?<![\\w.])(Text|Label)\\s*\\{"));
    QStringList missing;
    QStringList unaligned;
    QStringList forcedCookies;
    int files = 0;
    QDirIterator it(QStringLiteral(":/qt/qml"), {QStringLiteral("*.qml")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QString source = QString::fromUtf8(file.readAll());
        ++files;
        if (source.contains(QStringLiteral("ForcePersistentCookies"))) forcedCookies.append(path);
        if (path.endsWith(QStringLiteral("/AppText.qml")) &&
            !source.contains(QStringLiteral("textFormat: Text.PlainText"))) {
            missing.append(path + QStringLiteral(" (AppText itself)"));
        }
        for (auto match = bareText.globalMatch(source); match.hasNext();) {
            const auto found = match.next();
            // The block up to its closing brace.
            int depth = 0;
            qsizetype end = found.capturedEnd() - 1;
            for (; end < source.size(); ++end) {
                if (source[end] == u'{') ++depth;
                if (source[end] == u'}' && --depth == 0) break;
            }
            const QString block = source.mid(found.capturedStart(), end - found.capturedStart());
            const QString where =
                path + u':' + QString::number(source.left(found.capturedStart()).count(u'\n') + 1);
            if (!block.contains(QStringLiteral("textFormat:"))) missing.append(where);
            if (!block.contains(QStringLiteral("horizontalAlignment:"))) unaligned.append(where);
        }
    }
    EXPECT_GT(files, 50) << "the views' sources were not found";
    EXPECT_TRUE(missing.isEmpty()) << "without a text format:\n" << missing.join(u'\n').toStdString();
    EXPECT_TRUE(unaligned.isEmpty()) << "without an alignment:\n" << unaligned.join(u'\n').toStdString();
    EXPECT_TRUE(forcedCookies.isEmpty()) << forcedCookies.join(u'\n').toStdString();
}

}  // namespace
}  // namespace korvanta
