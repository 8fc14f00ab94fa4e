#include "composition/app_container.h"
#include "composition/app_root.h"
#include "composition/unfinished_work.h"
#include "fake_clock.h"
#include "fake_http_transport.h"
#include "fake_window.h"
#include "platform/full_screen_controller.h"
#include "platform/memory_key_value_store.h"
#include "screen_harness.h"
#include "services/api/api_providers.h"
#include "services/library/queue_upload_run.h"
#include "services/library/upload_queue_controller.h"
#include "ui/app_fonts.h"
#include "wait_until.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QScopeGuard>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

namespace korvanta {
namespace {

using testing::waitUntil;

TEST(CloseQuestionText, NamesWhatIsUnderWayOrAsksNothing) {
    const struct {
        int uploads, imports, queueDrops;
        QString text;
    } cases[] = {
        {0, 0, 0, {}},
        {1, 0, 0, "1 upload has not finished. Quit anyway?"},
        {4, 0, 0, "4 uploads have not finished. Quit anyway?"},
        {0, 1, 0, "A folder import is still making its folders. Quit anyway?"},
        {2, 3, 1,
         "2 uploads have not finished. 3 folder imports are still making their folders. Files dropped on the "
         "queue are still uploading. Quit anyway?"},
    };
    for (const auto& c : cases) EXPECT_EQ(closeQuestionText(c.uploads, c.imports, c.queueDrops), c.text);
}

TEST(UnsentNote, ReadsBackWhatItWroteAndNothingFromWhatItDidNot) {
    const UnsentNote note{{{"http://h", "ann"}, {"a.mp3", "b \"c\".mp3"}}, {{"http://x", "bob"}, {"d.mp3"}}};
    EXPECT_EQ(decodeUnsentNote(encodeUnsentNote(note)), note);
    for (const char* broken : {"", "{", "[1,2]", R"([{"user":"","names":["a"]}])", R"({"user":"ann"})"})
        EXPECT_TRUE(decodeUnsentNote(QString::fromLatin1(broken)).empty()) << broken;
    EXPECT_EQ(notSentAtQuitText({"a.mp3"}), "Not uploaded before Korvanta closed: a.mp3.");
    EXPECT_EQ(notSentAtQuitText({"1", "2", "3", "4", "5", "6", "7"}),
              "7 files were not uploaded before Korvanta closed: 1, 2, 3, 4, 5 and 2 more.");
}

// The root view as start-up builds it, its window closed as the window
// manager closes it.
struct App {
    explicit App(MemoryKeyValueStore*& storeOut) : container(fakes(storeOut)) {
        loadAppFonts();
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine.setInitialProperties({{QStringLiteral("appRoot"), QVariant::fromValue(&root)}});
        engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Korvanta/Main.qml")));
        window = engine.rootObjects().isEmpty() ? nullptr
                                                : qobject_cast<QQuickWindow*>(engine.rootObjects().first());
        if (window) {
            // As the app's window does.
            root.dialogs()->setWindow(window);
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        }
    }
    static AppContainer::Dependencies fakes(MemoryKeyValueStore*& storeOut) {
        AppContainer::Dependencies dependencies;
        dependencies.clock = std::make_unique<testing::FakeClock>();
        auto store = std::make_unique<MemoryKeyValueStore>();
        storeOut = store.get();
        dependencies.store = std::move(store);
        dependencies.transport = std::make_unique<testing::FakeHttpTransport>();
        dependencies.updateChecks = false;
        return dependencies;
    }
    void signIn(const QString& user) {
        container.apis().library.set(LibraryApi(RestContext{&http, "http://h", user, std::nullopt}));
    }
    QStringList snacks() const { return shown; }

    testing::FakeClock clock;
    testing::FakeWindow fakeWindow;
    FullScreenController fullScreen{fakeWindow, clock};
    testing::FakeHttpTransport http;
    AppContainer container;
    AppRoot root{container, {&fullScreen, 1.0}};
    QQmlApplicationEngine engine;
    QQuickWindow* window = nullptr;
    QStringList shown;
};

UploadJob named(const QString& name) {
    UploadJob job;
    job.name = name;
    job.read = []() -> QCoro::Task<QByteArray> { co_return QByteArray("ID3"); };
    return job;
}

// Uploads under way: the window's close asks first. Keep running keeps it
// open with its uploads; Quit closes it and leaves a note that the next
// start says to that user at that server, once, and to nobody else.
TEST(CloseQuestionView, ClosingOverUnfinishedUploadsAsksAndAQuitIsSaidAtTheNextStart) {
    // The test's windows close; the test program goes on.
    const bool quits = QGuiApplication::quitOnLastWindowClosed();
    QGuiApplication::setQuitOnLastWindowClosed(false);
    const auto restore = qScopeGuard([quits] { QGuiApplication::setQuitOnLastWindowClosed(quits); });
    MemoryKeyValueStore* store = nullptr;
    QString note;
    {
        App app(store);
        ASSERT_NE(app.window, nullptr);
        app.signIn("ann");
        app.http.holdNext();
        app.container.uploadQueue().enqueue({named("a.mp3"), named("b.mp3"), named("c.mp3")});
        ASSERT_TRUE(app.container.uploadQueue().state().active);
        // Files dropped on a room's queue, the first on its way.
        app.http.holdNext();
        const auto bytes = []() -> QCoro::Task<QByteArray> { co_return QByteArray("ID3"); };
        app.container.queueUploads().start({{"d.mp3", {}, bytes}, {"e.mp3", {}, bytes}}, std::nullopt, "r1",
                                           nullptr, 0);
        ASSERT_EQ(app.http.heldCount(), 2);

        app.window->close();
        ASSERT_TRUE(waitUntil([&] { return test::findVisual(*app.window, "closeQuestionText"); }));
        EXPECT_TRUE(app.window->isVisible()) << "not closed before the answer";
        EXPECT_EQ(
            test::findVisual(*app.window, "closeQuestionText")->property("text").toString(),
            "3 uploads have not finished. Files dropped on the queue are still uploading. Quit anyway?");
        test::screenshot(*app.window, QStringLiteral("close_question"));
        app.window->close();  // asked again while it shows: one question
        test::ScreenHarness::click(*app.window, test::findVisual(*app.window, "closeKeepRunning"));
        ASSERT_TRUE(waitUntil([&] { return app.root.dialogs()->openCount() == 0; }));
        EXPECT_TRUE(app.window->isVisible());
        EXPECT_EQ(app.root.dialogs()->openCount(), 0);
        EXPECT_FALSE(store->get(UnfinishedWork::kNoteKey)) << "nothing noted while it runs on";
        EXPECT_EQ(app.container.uploadQueue().unfinished(), 3);

        app.window->close();
        ASSERT_TRUE(waitUntil([&] { return test::findVisual(*app.window, "closeQuit"); }));
        test::ScreenHarness::click(*app.window, test::findVisual(*app.window, "closeQuit"));
        ASSERT_TRUE(waitUntil([&] { return !app.window->isVisible(); })) << "the quit closes the window";
        ASSERT_TRUE(store->get(UnfinishedWork::kNoteKey));
        note = *store->get(UnfinishedWork::kNoteKey);
        EXPECT_EQ(decodeUnsentNote(note),
                  (UnsentNote{{{"http://h", "ann"}, {"a.mp3", "b.mp3", "c.mp3", "d.mp3", "e.mp3"}}}));
    }

    // The next start.
    App next(store);
    store->set(UnfinishedWork::kNoteKey, note);
    QObject::connect(next.root.snackBars(), &SnackBarController::changed, next.root.snackBars(), [&] {
        if (next.root.snackBars()->shown()) next.shown << next.root.snackBars()->message();
    });
    next.signIn("carol");
    QCoreApplication::processEvents();
    EXPECT_TRUE(next.shown.isEmpty()) << "not Ann's files to another user";
    next.signIn("ann");
    ASSERT_TRUE(waitUntil([&] { return !next.shown.isEmpty(); }));
    EXPECT_EQ(next.shown.front(),
              "5 files were not uploaded before Korvanta closed: a.mp3, b.mp3, c.mp3, d.mp3, e.mp3.");
    EXPECT_FALSE(store->get(UnfinishedWork::kNoteKey)) << "said once";
    static_cast<testing::FakeClock&>(next.container.clock()).advance(10 * SnackBarController::kDurationMs);
    EXPECT_TRUE(next.root.snackBars()->shown()) << "kept until closed, not gone before the window shows";
    next.container.apis().library.set(std::nullopt);
    next.signIn("ann");
    QCoreApplication::processEvents();
    EXPECT_EQ(next.shown.size(), 1);

    // Nothing under way: the window closes at once. A sign-out with
    // uploads unsent says so then.
    next.http.holdNext();
    next.container.uploadQueue().enqueue({named("d.mp3")});
    next.container.uploadQueue().putAwayUnsent();
    ASSERT_TRUE(waitUntil([&] { return next.shown.size() == 2; }));
    EXPECT_EQ(next.shown.back(), "1 upload did not go. It comes back when you sign in again.");
    next.window->close();
    EXPECT_FALSE(next.window->isVisible());
    EXPECT_EQ(next.root.dialogs()->openCount(), 0);
}

}  // namespace
}  // namespace korvanta
