// The real home screen offscreen in an application window, as the root view
// shows it: its view models from the app root on a whole container against
// the test server. Each test loads the screen first and then changes the
// state the way the app does (a refused sign-in, a dropped connection, a
// room opened by someone else, a member joining, an update offered) and
// checks what the screen shows then.

#include "../room/animation_time.h"
#include "platform/start_preload.h"
#include "screen_harness.h"
#include "screens/home/home_view_model.h"
#include "screens/home/home_view_models.h"
#include "screenshot.h"
#include "services/links/pending_links.h"
#include "services/update/app_update_provider.h"
#include "signed_in_app.h"
#include "state/room_notifier.h"
#include "test_server_rest.h"
#include "ui/app_shell.h"
#include "ui/playback_shortcuts.h"
#include "ui/theme.h"

#include <QFileInfo>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QMutex>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRawFont>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <link.h>
#endif

namespace korvanta::testing {
namespace {

using Status = ConnectionState::Status;

class HomeViewsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        anna = std::make_unique<SignedInApp>(server);
    }

    void load(int width, int height, bool withPageStack = false) {
        view = std::make_unique<test::ScreenHarness>(width, height);
        ASSERT_NE(view->loadHome({&shell, &anna->factory(), withPageStack}), nullptr);
        window = &view->window();
    }

    QQuickItem* item(const char* name) const { return test::findVisual(*window, QString::fromLatin1(name)); }
    // Anna in the lobby at 1280×800 with three rooms others host, their
    // cards made; the hosts stay signed in while the test holds them.
    void lobbyWithThreeHostedRooms() {
        ASSERT_TRUE(anna->signIn(QStringLiteral("Anna")));
        for (const char* name : {"Ben", "Cara", "Dina"}) {
            roomHosts.push_back(std::make_unique<SignedInApp>(server));
            ASSERT_TRUE(roomHosts.back()->signIn(QString::fromLatin1(name)));
            ASSERT_TRUE(roomHosts.back()->createRoom(std::string(name) + "'s room"));
        }
        load(1280, 800);
        ASSERT_TRUE(showsSoon("lobby"));
        QQuickItem* list = item("roomList");
        ASSERT_TRUE(
            waitUntil([&] { return list->property("count").toInt() == 3 && roomCardAt(2) != nullptr; }));
    }
    QQuickItem* roomCardAt(int index) const {
        QQuickItem* card = nullptr;
        QMetaObject::invokeMethod(item("roomList"), "itemAtIndex", Q_RETURN_ARG(QQuickItem*, card),
                                  Q_ARG(int, index));
        return card;
    }
    bool shows(const char* name) const {
        QQuickItem* found = item(name);
        return found && found->isVisible();
    }
    bool showsSoon(const char* name) const {
        return waitUntil([&] { return shows(name); });
    }
    QString textOf(const char* name) const {
        QQuickItem* found = item(name);
        return found ? found->property("text").toString() : QString();
    }
    void click(const char* name) { view->click(name); }
    // The page the profile sheet's `open` signal pushes, once the sheet
    // has gone (it holds the window's input while it closes) and the push
    // has run: null when it did not come.
    QQuickItem* openFromProfile(const char* open, const char* page) {
        click("profilePill");
        if (!waitUntil([&] { return shows("profileSheetContent"); })) return nullptr;
        QMetaObject::invokeMethod(item("profileSheetContent"), open);
        QQuickItem* stack = item("homeScreen")->parentItem();
        const bool settled = waitUntil([&] {
            return shows(page) && !stack->property("busy").toBool() &&
                   window->findChild<QObject*>(QStringLiteral("profileSheet")) == nullptr;
        });
        return settled ? item(page) : nullptr;
    }
    // The ways a user goes back from a page, each done once.
    struct BackWay {
        const char* name;
        std::function<void(QQuickItem* page)> go;
    };
    std::vector<BackWay> waysBack() {
        const auto key = [this](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
            return [this, key, modifiers](QQuickItem*) { QTest::keyClick(window, key, modifiers); };
        };
        return {
            {"back arrow",
             [this](QQuickItem* page) {
                 QQuickItem* arrow = test::findVisual(page, QStringLiteral("pageBack"));
                 ASSERT_TRUE(arrow && arrow->isVisible());
                 QTest::mouseClick(
                     window, Qt::LeftButton, {},
                     arrow->mapToScene(QPointF(arrow->width() / 2, arrow->height() / 2)).toPoint());
             }},
            {"Esc", key(Qt::Key_Escape)},
            {"Alt+Left", key(Qt::Key_Left, Qt::AltModifier)},
            {"Backspace", key(Qt::Key_Backspace)},
            {"mouse back button",
             [this](QQuickItem* page) {
                 QTest::mouseClick(
                     window, Qt::BackButton, {},
                     page->mapToScene(QPointF(page->width() / 2, page->height() / 2)).toPoint());
             }},
        };
    }
    void shoot(const char* name) {
        // The shot after the frame that shows the state just checked.
        (void)waitUntil([&] { return !test::isOneColour(window->grabWindow()); });
        test::screenshot(*window, QString::fromLatin1(name));
    }

    TestServer server;
    std::unique_ptr<SignedInApp> anna;
    std::vector<std::unique_ptr<SignedInApp>> roomHosts;
    AppShell shell{nullptr, 1.0};
    std::unique_ptr<test::ScreenHarness> view;
    QQuickWindow* window = nullptr;
};

// Signed out, the form; a developer sign-in the server refuses brings a new
// form back under the session's notice: its advanced section closed again,
// the name the user typed kept for the next try.
// The app's QML files the engine looked at while one lives (the import
// log names each file it resolves a type for or imports into).
class QmlFilesSeen {
public:
    QmlFilesSeen() {
        instance_ = this;
        QLoggingCategory::setFilterRules(QStringLiteral("qt.qml.import.debug=true"));
        previous_ = qInstallMessageHandler(&QmlFilesSeen::handle);
    }
    ~QmlFilesSeen() {
        qInstallMessageHandler(previous_);
        QLoggingCategory::setFilterRules(QString());
        instance_ = nullptr;
    }
    QmlFilesSeen(const QmlFilesSeen&) = delete;
    QmlFilesSeen& operator=(const QmlFilesSeen&) = delete;
    bool seen(const QString& file) const {
        const QMutexLocker lock(&mutex_);
        return files_.contains(file);
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (type == QtDebugMsg && context.category && QLatin1String(context.category) == "qt.qml.import") {
            static const QRegularExpression file(
                QStringLiteral(R"(qrc:/qt/qml/Korvanta/(?:\w+/)*(\w+\.qml))"));
            const QMutexLocker lock(&instance_->mutex_);
            for (auto it = file.globalMatch(text); it.hasNext();)
                instance_->files_.insert(it.next().captured(1));
            return;
        }
        instance_->previous_(type, context, text);
    }
    static inline QmlFilesSeen* instance_ = nullptr;
    QtMessageHandler previous_ = nullptr;
    mutable QMutex mutex_;
    QSet<QString> files_;
};

// The sign-in form makes only what it shows: the pages, dialogs and screens
// of a signed-in user are compiled when first opened, not at start.
TEST_F(HomeViewsTest, TheSignInFormCompilesOnlyWhatItShows) {
    QmlFilesSeen files;
    load(1280, 800);
    ASSERT_TRUE(shows("connectForm"));
    (void)window->grabWindow();
    EXPECT_TRUE(files.seen(QStringLiteral("ConnectForm.qml"))) << "the import log names the files it loads";
    for (const char* later : {"LibraryShareSettingsPage.qml", "LinkedAccountsPage.qml", "RoomPages.qml",
                              "HomeDialogs.qml", "LobbyBody.qml", "RoomBody.qml", "LibraryScreen.qml"})
        EXPECT_FALSE(files.seen(QString::fromLatin1(later))) << later;
    // The advanced fields are made in the background once the form is up:
    // the card needs their height to stand where they will open in view.

    click("advancedToggle");
    EXPECT_TRUE(showsSoon("displayNameField"));
    click("advancedToggle");
    EXPECT_TRUE(waitUntil([&] { return !shows("displayNameField"); }));
    EXPECT_TRUE(item("displayNameField")) << "once opened they are kept";
}

// A short window: the opened form runs below the fold, and Tab onto its last
// button scrolls the form to it, so the keyboard's place stays in sight.
TEST_F(HomeViewsTest, TabScrollsTheSignInFormToTheFocusedButton) {
    load(1280, 420);
    ASSERT_TRUE(shows("connectForm"));
    click("advancedToggle");
    ASSERT_TRUE(showsSoon("displayNameField"));
    (void)window->grabWindow();
    QQuickItem* dev = item("devButton");
    ASSERT_NE(dev, nullptr);
    item("displayNameField")->forceActiveFocus(Qt::TabFocusReason);
    for (int press = 0; press < 4 && window->activeFocusItem() != dev; ++press)
        QTest::keyClick(window, Qt::Key_Tab);
    ASSERT_EQ(window->activeFocusItem(), dev);
    EXPECT_TRUE(waitUntil([&] {
        const QRectF box = dev->mapRectToScene(QRectF(0, 0, dev->width(), dev->height()));
        return box.top() >= 0 && box.bottom() <= window->height();
    })) << "Tab left the button out of sight";
    view->screenshot(QStringLiteral("sign-in-short-window-dev-button-focused"));
}

#if defined(__linux__)
// The libraries this process has loaded from under `folder`, each by its
// real path.
QSet<QString> loadedLibrariesUnder(const QString& folder) {
    QSet<QString> files;
    const QString root = QFileInfo(folder).canonicalFilePath() + u'/';
    auto* found = &files;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            const QString file = QFileInfo(QString::fromLocal8Bit(info->dlpi_name)).canonicalFilePath();
            if (!file.isEmpty()) static_cast<QSet<QString>*>(out)->insert(file);
            return 0;
        },
        found);
    QSet<QString> under;
    for (const QString& file : std::as_const(files))
        if (file.startsWith(root)) under.insert(file);
    return under;
}

// Every QML plugin of Qt's the form's imports open is one the start loads
// ahead on a thread of its own; one left out would be loaded on the type
// loader's thread while the window waits for it.
TEST_F(HomeViewsTest, TheStartLoadsAheadEveryQmlPluginTheSignInFormOpens) {
    const QString folder = QLibraryInfo::path(QLibraryInfo::QmlImportsPath);
    const QSet<QString> before = loadedLibrariesUnder(folder);
    load(1280, 800);
    ASSERT_TRUE(shows("connectForm"));
    QSet<QString> ahead;
    for (const QString& file : signInFormQmlPlugins(folder))
        ahead.insert(QFileInfo(file).canonicalFilePath());
    for (const QString& opened : loadedLibrariesUnder(folder) - before)
        EXPECT_TRUE(ahead.contains(opened)) << opened.toStdString();

    const QStringList files = signInFormQmlPlugins(folder);
    LibraryPreload preload(files + QStringList{folder + QStringLiteral("/NoSuchModule/libnosuchplugin.so")});
    EXPECT_EQ(preload.loaded(), files.size())
        << "each file it names is there and loads; a missing one is skipped";
}
#endif

TEST_F(HomeViewsTest, ARefusedSignInLeavesTheFormUnderTheNotice) {
    server.setDevAuthAllowed(false);
    load(1280, 800);
    EXPECT_TRUE(shows("connectForm"));
    EXPECT_FALSE(shows("noticeBanner"));
    EXPECT_FALSE(shows("displayNameField")) << "advanced starts closed";
    EXPECT_TRUE(shows("fullScreenButton"));
    EXPECT_FALSE(shows("profilePill")) << "nobody is signed in";
    QQuickItem* google = test::findVisual(item("googleButton"), QStringLiteral("leadingMark"));
    ASSERT_TRUE(google && google->isVisible()) << "Google's initial before its label";
    EXPECT_EQ(google->property("text").toString(), QStringLiteral("G"));
    EXPECT_EQ(google->property("font").value<QFont>().family(), Theme().property("fontFamily").toString());
    shoot("home-connect");

    const auto sceneTop = [&](const char* name) {
        QQuickItem* found = item(name);
        return found ? found->mapToScene(QPointF(0, 0)).y() : -1.0;
    };
    const double toggleTop = sceneTop("advancedToggle");
    const double bodyTop = sceneTop("homeBody");
    click("advancedToggle");
    ASSERT_TRUE(showsSoon("displayNameField"));
    // Where the frame the user sees puts it: the form's layout settles in
    // the polish before that frame.
    ASSERT_TRUE(test::waitForFrame(*window));
    EXPECT_EQ(sceneTop("advancedToggle"), toggleTop) << "the fields open under the toggle, which stays put";
    EXPECT_EQ(textOf("advancedToggle"), QStringLiteral("Hide advanced"));
    EXPECT_EQ(item("advancedToggle")->property("iconGlyph").toString(), QStringLiteral("\ue5ce"));
    const auto sceneY = [&](const char* name, double at) {
        QQuickItem* found = item(name);
        return found ? found->mapToScene(QPointF(0, at * found->height())).y() : 0.0;
    };
    EXPECT_GE(sceneY("displayNameLabel", 0) - sceneY("serverUrlHelp", 1), 12.0)
        << "the server's group and the display name's stand apart";
    const auto formFits = [&] {
        // The card and the room under it, not cut by the window's bottom.
        return sceneY("connectForm", 1) + 16 <= window->height();
    };
    EXPECT_TRUE(formFits()) << "the open form fits the window, its last button in view: "
                            << sceneY("connectForm", 1);
    shoot("home-connect-advanced");
    item("displayNameField")->setProperty("text", QStringLiteral("Anna"));
    QMetaObject::invokeMethod(item("displayNameField"), "textEdited");
    click("devButton");
    ASSERT_TRUE(showsSoon("noticeBanner")) << "the session's notice shows above the form";
    EXPECT_EQ(sceneTop("homeBody"), bodyTop) << "the notice lies over the body, not pushing it";
    EXPECT_EQ(item("noticeBanner")->property("accent").value<QColor>(),
              Theme().property("error").value<QColor>())
        << "in the error's colours";
    ASSERT_TRUE(showsSoon("connectForm"));
    EXPECT_FALSE(shows("displayNameField"));
    click("advancedToggle");
    ASSERT_TRUE(showsSoon("displayNameField"));
    EXPECT_TRUE(waitUntil([&] { return textOf("displayNameField") == QStringLiteral("Anna"); }));
    EXPECT_TRUE(item("devButton")->isEnabled()) << "not busy";
    ASSERT_TRUE(test::waitForFrame(*window));
    EXPECT_TRUE(formFits()) << sceneY("connectForm", 1);
    shoot("home-connect-advanced");
}

// A sign-in that fails shows its error in the card; "Advanced" opened under
// it then still opens in view, under a toggle that stays put.
TEST_F(HomeViewsTest, TheAdvancedFieldsOpenInViewUnderASignInError) {
    server.stopListening();
    for (const QSize size : {QSize(1280, 800), QSize(400, 800)}) {
        SCOPED_TRACE(size.width());
        load(size.width(), size.height());
        ASSERT_TRUE(shows("connectForm"));
        click("googleButton");
        ASSERT_TRUE(showsSoon("formErrorBanner"));
        // Built in the background, hidden: the card knows their height.
        ASSERT_TRUE(waitUntil([&] { return item("displayNameField") != nullptr; }));
        ASSERT_TRUE(test::waitForFrame(*window));
        QQuickItem* toggle = item("advancedToggle");
        const double toggleTop = toggle->mapToScene(QPointF(0, 0)).y();
        click("advancedToggle");
        ASSERT_TRUE(showsSoon("displayNameField"));
        ASSERT_TRUE(test::waitForFrame(*window));
        EXPECT_EQ(toggle->mapToScene(QPointF(0, 0)).y(), toggleTop) << "the toggle stays put";
        QQuickItem* card = item("connectForm");
        const double bottom = card->mapToScene(QPointF(0, card->height())).y();
        EXPECT_LE(bottom + 16, window->height()) << "the open card runs past the window's bottom: " << bottom;
        shoot(size.width() > 800 ? "home-connect-error-advanced" : "home-connect-error-advanced-narrow");
        EXPECT_TRUE(item("formErrorBanner")
                        ->property("message")
                        .toString()
                        .startsWith(QStringLiteral("Could not reach Korvanta.")));
    }
}

// Enter on "Continue with Google" busies the button while it tries; when the
// try fails the keyboard is back on the button, ring and all, so Enter tries
// again and Tab goes on from there, not from the window's first button.
TEST_F(HomeViewsTest, AFailedSignInGivesTheKeyboardBackToItsButton) {
    server.stopListening();
    load(1280, 800);
    QQuickItem* google = item("googleButton");
    ASSERT_TRUE(google);
    google->forceActiveFocus(Qt::TabFocusReason);
    view->key(Qt::Key_Return);
    ASSERT_TRUE(showsSoon("formErrorBanner"));
    EXPECT_TRUE(waitUntil([&] { return google->hasActiveFocus(); })) << "the keyboard was left nowhere";
    EXPECT_TRUE(google->property("visualFocus").toBool()) << "back without its ring";
    view->key(Qt::Key_Tab);
    QQuickItem* next = window->activeFocusItem();
    EXPECT_TRUE(next && item("formErrorBanner")->isAncestorOf(next))
        << "Tab goes on to the error's close button";
}

// A dropped connection shows the reconnect card, which counts the attempts
// as the back-off runs on the clock; "Retry now" reconnects at once.
TEST_F(HomeViewsTest, TheReconnectCardCountsTheAttemptsAndRetries) {
    load(1280, 800);
    ASSERT_TRUE(anna->signIn(QStringLiteral("Anna")));
    ASSERT_TRUE(showsSoon("lobby"));

    server.stopListening();
    server.dropAll();
    ASSERT_TRUE(showsSoon("reconnectAttempt"));
    EXPECT_EQ(textOf("reconnectAttempt"), QStringLiteral("First retry"));
    anna->client.clock->advance(1'000);
    ASSERT_TRUE(waitUntil([&] { return textOf("reconnectAttempt") == QStringLiteral("Attempt 2"); }));
    anna->client.clock->advance(2'000);
    ASSERT_TRUE(waitUntil([&] { return textOf("reconnectAttempt") == QStringLiteral("Attempt 3"); }));
    shoot("home-reconnect");

    ASSERT_TRUE(server.resumeListening());
    click("retryNowButton");
    EXPECT_TRUE(showsSoon("lobby"));
}

// While the reconnect card stands in for the room, the master's music
// plays on, and Space still reaches the playback keys to pause it.
TEST_F(HomeViewsTest, SpaceStillPausesTheMusicWhileTheReconnectCardShows) {
    ASSERT_TRUE(anna->signIn(QStringLiteral("Anna")));
    ASSERT_TRUE(anna->createRoom("Thursday practice"));
    load(1280, 800);
    int toggles = 0;
    PlaybackShortcutTarget target;
    target.inRoom = [this] { return anna->app().room().value() != nullptr; };
    // The player's own part during a rejoin is the player's tests'.
    target.canToggle = [] { return true; };
    target.togglePlayPause = [&toggles] { ++toggles; };
    PlaybackShortcutFilter filter(std::move(target));
    qApp->installEventFilter(&filter);

    server.stopListening();
    server.dropAll();
    ASSERT_TRUE(showsSoon("reconnectAttempt"));
    view->key(Qt::Key_Space);
    EXPECT_EQ(toggles, 1);
    qApp->removeEventFilter(&filter);
}

// Left with the header's "Leave room" from the keyboard, the lobby shows
// without the button: the hidden button no longer holds the keyboard, and a
// Space in the lobby leaves nothing a second time.
TEST_F(HomeViewsTest, SpaceInTheLobbyDoesNotPressTheHiddenLeaveButton) {
    ASSERT_TRUE(anna->signIn(QStringLiteral("Anna")));
    ASSERT_TRUE(anna->createRoom("Thursday practice"));
    load(1280, 800);
    ASSERT_TRUE(showsSoon("leaveRoomAction"));
    item("leaveRoomAction")->forceActiveFocus(Qt::TabFocusReason);
    view->key(Qt::Key_Space);
    ASSERT_TRUE(server.waitForFrame(QStringLiteral("leave_room")));
    ASSERT_TRUE(showsSoon("lobby"));
    EXPECT_FALSE(shows("leaveRoomAction"));

    view->key(Qt::Key_Space);
    view->key(Qt::Key_Return);
    // Sent after the keys, it comes after anything they sent.
    ASSERT_TRUE(anna->createRoom("Friday practice"));
    int leaves = 0;
    for (const auto& frame : server.receivedFrames())
        if (frame.type == QStringLiteral("leave_room")) ++leaves;
    EXPECT_EQ(leaves, 1);
}

// The lobby lists the rooms the server pushes as they come and go; the
// window's width decides the layout and the update banner comes on an
// offer.
TEST_F(HomeViewsTest, TheLobbyFollowsTheRoomsTheWindowAndTheUpdate) {
    ASSERT_TRUE(anna->signIn(QStringLiteral("Anna")));
    load(1280, 800);
    ASSERT_TRUE(showsSoon("lobby"));
    EXPECT_TRUE(shows("emptyRoomsCard"));
    EXPECT_EQ(textOf("roomsCount"), QStringLiteral("Standby"));
    EXPECT_TRUE(shows("libraryAction"));
    EXPECT_FALSE(shows("leaveRoomAction"));
    EXPECT_EQ(textOf("profilePillName"), QStringLiteral("Anna"));

    SignedInApp ben(server);
    ASSERT_TRUE(ben.signIn(QStringLiteral("Ben")));
    ASSERT_TRUE(ben.createRoom("Waltz final"));
    const QString card = QStringLiteral("roomCard-") + QString::fromStdString(ben.roomId());
    ASSERT_TRUE(waitUntil([&] { return test::findVisual(*window, card) != nullptr; }));
    EXPECT_FALSE(shows("emptyRoomsCard"));
    EXPECT_EQ(textOf("roomsCount"), QStringLiteral("1 live"));
    QQuickItem* members =
        test::findVisual(test::findVisual(*window, card), QStringLiteral("roomCardMembers"));
    ASSERT_NE(members, nullptr);
    EXPECT_EQ(members->property("text").toString(), QStringLiteral("1 user connected"));
    // The pointer over a card lifts it a tone and rims it.
    QQuickItem* cardItem = test::findVisual(*window, card);
    const QColor atRest = cardItem->property("color").value<QColor>();
    QTest::mouseMove(window,
                     cardItem->mapToScene(QPointF(cardItem->width() / 2, cardItem->height() / 2)).toPoint());
    EXPECT_TRUE(waitUntil([&] {
        return cardItem->property("color").value<QColor>() != atRest &&
               cardItem->property("border").value<QObject*>()->property("color").value<QColor>().alpha() > 0;
    }));
    QTest::mouseMove(window, QPoint(2, 2));
    // The room's icon in the light tone of the seed, readable on the card.
    EXPECT_EQ(test::findVisual(test::findVisual(*window, card), QStringLiteral("roomCardIcon"))
                  ->property("color")
                  .value<QColor>(),
              Theme().accent());
    EXPECT_EQ(test::findVisual(test::findVisual(*window, card), QStringLiteral("liveDot"))
                  ->property("color")
                  .value<QColor>(),
              QColor(0xFF34D399));
    const auto edges = [&](const char* name) {
        QQuickItem* found = item(name);
        return std::pair{found->mapToScene(QPointF(0, 0)).x(),
                         found->mapToScene(QPointF(found->width(), 0)).x()};
    };
    EXPECT_NEAR(edges("lobbyStatusPill").second, edges("lobby").second, 1.0)
        << "the pill ends the header's row";
    shoot("home-lobby");

    window->resize(500, 900);
    EXPECT_TRUE(waitUntil([&] { return !shows("productName"); }))
        << "a compact window drops the product name";
    EXPECT_FALSE(shows("profilePillName")) << "and the name on the profile pill";
    EXPECT_TRUE(waitUntil([&] {
        return std::abs(edges("lobbyStatusPill").first - edges("lobby").first) < 1.0;
    })) << "narrow, the pill goes under the title";
    shoot("home-lobby-compact");

    window->resize(1280, 800);
    ASSERT_TRUE(showsSoon("productName"));
    AppUpdateState offer;
    offer.available = UpdateInfo{QStringLiteral("2.1.0"), QStringLiteral("/downloads/korvanta-2.1.0.exe")};
    anna->app().appUpdate().controller().set(offer);
    ASSERT_TRUE(showsSoon("updateBanner"));
    EXPECT_EQ(textOf("updateBannerText"), QStringLiteral("Update available — Korvanta 2.1.0"));
    shoot("home-update-banner");
    // "Update" asks first, on the route stack like every dialog.
    click("updateButton");
    ASSERT_TRUE(waitUntil([&] { return anna->routes().topName() == QStringLiteral("update"); }));
    QPointer<QObject> dialog = window->findChild<QObject*>(QStringLiteral("updateDialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->property("title").toString(), QStringLiteral("Update Korvanta?"));
    QMetaObject::invokeMethod(dialog, "reject");
    EXPECT_TRUE(waitUntil([&] { return anna->routes().depth() == 0; }));
    ASSERT_TRUE(waitUntil([&] { return !dialog; })) << "a closed dialog goes";

    // A tap on the card joins the room: the room body takes the lobby's place.
    QQuickItem* target = test::findVisual(*window, card);
    QTest::mouseClick(window, Qt::LeftButton, {},
                      target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint());
    EXPECT_TRUE(showsSoon("roomWide"));
    EXPECT_EQ(textOf("roomTitle"), QStringLiteral("Waltz final"));
}

// The room closed by another device: the lobby comes under the notice
// "This room was closed.", its title and pill below the banner, not hidden
// by it, and back up once it is dismissed: eased up into the notice's
// place, never jumping the notice's height under the pointer at once.
TEST_F(HomeViewsTest, TheClosedRoomsNoticeStandsAboveTheLobby) {
    AnimationTime animations;  // before the view, so that its animations run on it
    ASSERT_TRUE(anna->signIn(QStringLiteral("Anna")));
    SignedInApp ben(server);
    ASSERT_TRUE(ben.signIn(QStringLiteral("Ben")));
    ASSERT_TRUE(ben.createRoom("Waltz final"));
    ASSERT_TRUE(anna->join(ben));
    load(1280, 800);
    ASSERT_TRUE(showsSoon("roomWide"));

    ben.client.roomCommands().closeRoom();
    ASSERT_TRUE(showsSoon("lobby"));
    ASSERT_TRUE(showsSoon("noticeBanner"));
    EXPECT_EQ(item("noticeBanner")->property("message").toString(), QStringLiteral("This room was closed."));
    const auto sceneBox = [&](const char* name) {
        QQuickItem* found = item(name);
        return found->mapRectToScene(QRectF(0, 0, found->width(), found->height()));
    };
    EXPECT_TRUE(waitUntil([&] { return sceneBox("noticeBanner").bottom() <= sceneBox("lobby").top(); }))
        << "the banner ends at " << sceneBox("noticeBanner").bottom() << ", the lobby starts at "
        << sceneBox("lobby").top();
    EXPECT_FALSE(sceneBox("noticeBanner").intersects(sceneBox("lobbyStatusPill")));
    // As wide as the lobby's content it heads, not the window.
    EXPECT_NEAR(sceneBox("noticeBanner").left(), sceneBox("lobby").left(), 1);
    EXPECT_NEAR(sceneBox("noticeBanner").right(), sceneBox("lobby").right(), 1);
    shoot("home-lobby-room-closed");

    const auto laidOut = [&] {
        animations.advance(0);
        return test::waitForFrame(*window) && test::waitForFrame(*window);
    };
    ASSERT_TRUE(laidOut());
    const double under = sceneBox("roomList").top();
    const double banner = sceneBox("noticeBanner").height();
    ASSERT_GT(banner, 20);
    QMetaObject::invokeMethod(item("noticeBanner"), "dismissed");
    ASSERT_TRUE(waitUntil([&] { return !shows("noticeBanner"); }));
    ASSERT_TRUE(laidOut());
    EXPECT_NEAR(sceneBox("roomList").top(), under, 1) << "the rooms jumped up at once";
    animations.advance(60);
    ASSERT_TRUE(laidOut());
    EXPECT_LT(sceneBox("roomList").top(), under - 1) << "dismissed, the lobby eases up";
    EXPECT_GT(sceneBox("roomList").top(), under - banner) << "part of the way";
    animations.advance(1000);
    ASSERT_TRUE(laidOut());
    EXPECT_LT(sceneBox("roomList").top(), under - banner + 1) << "and ends in the notice's place";
}

// A room closed while its card holds the keyboard: the keyboard goes on to
// the card that takes its place (or the one before it, at the end), not to
// the window.
TEST_F(HomeViewsTest, AClosedRoomsCardHandsTheKeyboardToTheCardInItsPlace) {
    ASSERT_NO_FATAL_FAILURE(lobbyWithThreeHostedRooms());
    QQuickItem* list = item("roomList");
    const auto cardAt = [&](int index) { return roomCardAt(index); };
    const auto hostOf = [&](QQuickItem* card) {
        const std::string id = card->property("roomId").toString().toStdString();
        for (auto& host : roomHosts)
            if (host->roomId() == id) return host.get();
        return static_cast<SignedInApp*>(nullptr);
    };
    const auto keyboardOn = [&](QQuickItem* card) { return card && window->activeFocusItem() == card; };

    // The first card, closed: the next card moves up into its place and
    // takes the keyboard.
    cardAt(0)->forceActiveFocus(Qt::TabFocusReason);
    ASSERT_TRUE(keyboardOn(cardAt(0)));
    const QString next = cardAt(1)->property("roomId").toString();
    hostOf(cardAt(0))->client.roomCommands().closeRoom();
    ASSERT_TRUE(waitUntil([&] {
        (void)window->grabWindow();
        return cardAt(0) && cardAt(0)->property("roomId").toString() == next;
    }));
    EXPECT_TRUE(waitUntil([&] { return keyboardOn(cardAt(0)); }))
        << "the keyboard is on "
        << (window->activeFocusItem() ? window->activeFocusItem()->objectName().toStdString() : "nothing");

    // The last card, closed: the one before it takes the keyboard.
    cardAt(1)->forceActiveFocus(Qt::TabFocusReason);
    hostOf(cardAt(1))->client.roomCommands().closeRoom();
    ASSERT_TRUE(waitUntil([&] {
        (void)window->grabWindow();
        return list->property("count").toInt() == 1 && cardAt(1) == nullptr;
    }));
    EXPECT_TRUE(waitUntil([&] { return keyboardOn(cardAt(0)); }))
        << "the keyboard is on "
        << (window->activeFocusItem() ? window->activeFocusItem()->objectName().toStdString() : "nothing");

    // The last room, closed: no card is left to hold the keyboard, nor
    // does the card put aside keep it.
    hostOf(cardAt(0))->client.roomCommands().closeRoom();
    ASSERT_TRUE(showsSoon("emptyRoomsCard"));
    EXPECT_TRUE(waitUntil([&] {
        QQuickItem* now = window->activeFocusItem();
        return now && !now->objectName().startsWith(QStringLiteral("roomCard-"));
    }));
}

// The rooms are one Tab stop, as a desktop list is: the arrow keys walk the
// cards, Tab goes on to the form beside them, and back comes in on the card
// that held the keyboard last.
TEST_F(HomeViewsTest, TheRoomsListIsOneTabStopWalkedByTheArrows) {
    ASSERT_NO_FATAL_FAILURE(lobbyWithThreeHostedRooms());
    const auto cardAt = [&](int index) { return roomCardAt(index); };
    const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(window, key, modifiers);
        (void)window->grabWindow();
    };
    const auto onCard = [&](int index) { return window->activeFocusItem() == cardAt(index); };

    cardAt(0)->forceActiveFocus(Qt::TabFocusReason);
    press(Qt::Key_Down);
    EXPECT_TRUE(onCard(1)) << "Down walks to the next card";
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    EXPECT_TRUE(onCard(2)) << "and stops at the last";
    press(Qt::Key_Up);
    EXPECT_TRUE(onCard(1));

    press(Qt::Key_Tab);
    QQuickItem* after = window->activeFocusItem();
    ASSERT_NE(after, nullptr);
    EXPECT_FALSE(after->objectName().startsWith(QStringLiteral("roomCard-")))
        << "Tab leaves the list, not to the next card: " << after->objectName().toStdString();
    press(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_TRUE(onCard(1)) << "and comes back in on the card it left";
}

// The profile pill keeps the avatar and its chevron at every width and
// shows the name from 600 px on; its tooltip names what it opens.
TEST_F(HomeViewsTest, TheProfilePillDropsOnlyTheNameBelow600) {
    ASSERT_TRUE(anna->signIn(QStringLiteral("Anna")));
    load(1280, 800);
    ASSERT_TRUE(showsSoon("profilePill"));
    const struct {
        int width;
        bool nameShown;
        const char* shot;
    } cases[] = {{600, true, "home-profile-pill-600"}, {599, false, "home-profile-pill-599"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        window->resize(c.width, 800);
        QQuickItem* pill = item("profilePill");
        ASSERT_NE(pill, nullptr);
        const auto right = [&] { return pill->mapToScene(QPointF(pill->width(), 0)).x(); };
        ASSERT_TRUE(waitUntil([&] { return shows("profilePillName") == c.nameShown && right() <= c.width; }))
            << "inside the window: " << right();
        EXPECT_TRUE(pill->isVisible());
        EXPECT_GE(pill->width(), 32.0) << "never an empty button";
        EXPECT_TRUE(shows("profilePillAvatar"));
        EXPECT_EQ(pill->property("tooltip").toString(), QStringLiteral("Profile (Anna)"));
        if (c.nameShown) {
            EXPECT_EQ(textOf("profilePillName"), QStringLiteral("Anna"));
        }
        shoot(c.shot);
    }
}

// A room is made in turns of the event loop, so the window never stands
// still for the whole of it: the turn that brings the room makes its frame
// (the rail, the bars), not the main pane, the console or the queue's
// rows, which all come in later turns, the rows after the window has drawn
// the queue's panel. The same holds for the room made again after a
// reconnect.
TEST_F(HomeViewsTest, TheRoomIsMadeInTurnsItsFrameFirst) {
    ASSERT_TRUE(anna->signIn(QStringLiteral("Anna")));
    load(1400, 860);
    ASSERT_TRUE(showsSoon("lobby"));
    auto* home = item("homeScreen")->property("home").value<HomeViewModel*>();
    auto* models = item("homeScreen")->property("viewModels").value<HomeViewModels*>();
    ASSERT_TRUE(home && models);
    struct Made {
        bool frame = false, pane = false, console = false, rows = false;
    };
    // What stands at the end of the turn that made the room's frame: the
    // view's own handlers of these signals run before ours.
    std::optional<Made> first;
    const auto note = [&] {
        if (first || !item("roomWide")) return;
        first = Made{true, item("mainPane")->property("item").value<QObject*>() != nullptr,
                     item("consoleCard") != nullptr, item("queueList") != nullptr};
    };
    QObject::connect(home, &HomeViewModel::bodyChanged, window, note);
    QObject::connect(models, &HomeViewModels::roomScopeChanged, window, note);
    // The first frame that shows the queue's list: its rows are not made yet.
    std::optional<bool> listHadRows;
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        QQuickItem* list = item("queueList");
        if (!listHadRows && list) listHadRows = !list->property("model").isNull();
    });
    for (const char* how : {"entry", "reconnect"}) {
        SCOPED_TRACE(how);
        first.reset();
        listHadRows.reset();
        if (std::string_view(how) == "entry") {
            ASSERT_TRUE(anna->createRoom("Tango"));
        } else {
            server.dropAll();
            ASSERT_TRUE(waitUntil([&] { return item("roomWide") == nullptr; }));
            anna->client.clock->advance(1'000);
            ASSERT_TRUE(anna->client.waitForRoom());
        }
        ASSERT_TRUE(showsSoon("roomWide"));
        ASSERT_TRUE(first.has_value()) << "no turn made the room's frame";
        EXPECT_FALSE(first->pane) << "the main pane came with the frame";
        EXPECT_FALSE(first->console) << "the console came with the frame";
        EXPECT_FALSE(first->rows) << "the queue's rows came with the frame";
        EXPECT_TRUE(showsSoon("libraryPane"));
        EXPECT_TRUE(showsSoon("consoleCard"));
        EXPECT_TRUE(showsSoon("nowPlayingBar"));
        // The queue is empty, so its list is made but not shown.
        EXPECT_TRUE(waitUntil([&] { return item("queueList") != nullptr; }));
        // Its first frame may come a turn after the list.
        ASSERT_TRUE(waitUntil([&] { return listHadRows.has_value(); }));
        EXPECT_FALSE(*listHadRows) << "the queue's rows came with its panel";
        EXPECT_TRUE(waitUntil([&] { return !item("queueList")->property("model").isNull(); }));
    }
}

// Each part of the room comes in a turn of its own after the frame that
// drew the last: work queued as that frame was swapped (a list scrolling to
// its current row) runs first, rather than sharing the part's turn and then
// the frame that draws both.
TEST_F(HomeViewsTest, WorkQueuedWithAFrameRunsBeforeTheRoomsNextPart) {
    ASSERT_TRUE(anna->signIn(QStringLiteral("Anna")));
    load(1400, 860);
    ASSERT_TRUE(showsSoon("lobby"));
    const auto stage = [&]() -> int {
        QQuickItem* wide = item("roomWide");
        return wide && wide->parentItem() ? wide->parentItem()->property("builtStage").toInt() : -1;
    };
    // The part that stood as each frame was swapped, and the one that stood
    // when work queued then ran.
    std::vector<std::pair<int, int>> seen;
    int watched = -1;
    // Connected as a frame begins, after the view's own hold on the frame's
    // swap, so the work is queued after whatever the view queues then.
    QObject::connect(window, &QQuickWindow::afterAnimating, window, [&] {
        const int now = stage();
        if (now < 1 || now == watched) return;
        watched = now;
        QObject::connect(
            window, &QQuickWindow::frameSwapped, window,
            [&] {
                const int atSwap = stage();
                QMetaObject::invokeMethod(
                    window, [&, atSwap] { seen.emplace_back(atSwap, stage()); }, Qt::QueuedConnection);
            },
            Qt::SingleShotConnection);
    });
    ASSERT_TRUE(anna->createRoom("Tango"));
    ASSERT_TRUE(waitUntil([&] { return stage() >= 6; }));
    ASSERT_TRUE(test::waitForFrame(*window));
    ASSERT_GE(seen.size(), 3u);
    for (const auto& [atSwap, whenRun] : seen)
        EXPECT_EQ(whenRun, atSwap) << "a part came before the work queued with the frame after part " << atSwap;
}

// In a room: the app bar's members action counts the members as they join,
// the room view lays out wide or narrow by the window, and narrow the
// room's tabs are the page's bottom bar.
TEST_F(HomeViewsTest, TheRoomFollowsItsMembersAndTheWindow) {
    ASSERT_TRUE(anna->signIn(QStringLiteral("Anna")));
    load(1400, 860);
    ASSERT_TRUE(anna->createRoom("Tango"));
    ASSERT_TRUE(showsSoon("roomWide"));
    EXPECT_EQ(textOf("roomTitle"), QStringLiteral("Tango"));
    EXPECT_FALSE(shows("membersBadge")) << "one member: the plain group icon";
    EXPECT_FALSE(shows("footerSlot"));
    EXPECT_TRUE(showsSoon("consoleCard"));

    SignedInApp ben(server);
    ASSERT_TRUE(ben.signIn(QStringLiteral("Ben")));
    ASSERT_TRUE(ben.join(*anna));
    ASSERT_TRUE(showsSoon("membersBadge")) << "two members: the count";
    shoot("room-wide");

    window->resize(800, 860);
    ASSERT_TRUE(showsSoon("roomBottomNav"));
    EXPECT_TRUE(shows("footerSlot"));
    EXPECT_TRUE(shows("roomTabs"));
    EXPECT_TRUE(shows("roomActionsMenu") || shows("membersAction"));
    click("tabRoom");
    EXPECT_TRUE(waitUntil([&] { return anna->app().roomTabIndex().value() == 3; }));
    ASSERT_TRUE(showsSoon("memberCountPill"));
    EXPECT_EQ(textOf("memberCountPill"), QStringLiteral("2 members"));
    shoot("room-narrow");

    ben.client.roomCommands().leaveRoom();
    EXPECT_TRUE(waitUntil([&] { return textOf("memberCountPill") == QStringLiteral("1 member"); }));
    EXPECT_TRUE(waitUntil([&] { return !shows("membersBadge"); }));

    // Narrow, the room's actions are a menu on the route stack; leaving,
    // the lobby comes back without the bottom bar.
    window->resize(500, 860);
    ASSERT_TRUE(showsSoon("roomActionsMenu"));
    click("roomActionsMenu");
    ASSERT_TRUE(waitUntil([&] { return anna->routes().topName() == QStringLiteral("room-actions"); }));
    QObject* menu = window->findChild<QObject*>(QStringLiteral("roomActionsMenuPopup"));
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(waitUntil([&] { return menu->property("opened").toBool(); }));
    // Under its button, inside the window.
    QQuickItem* opener = item("roomActionsMenu");
    QQuickItem* placed = menu->property("contentItem").value<QQuickItem*>()->parentItem();
    const QRectF button = opener->mapRectToScene(QRectF(0, 0, opener->width(), opener->height()));
    const QRectF shown = placed->mapRectToScene(QRectF(0, 0, placed->width(), placed->height()));
    EXPECT_NEAR(shown.top(), button.bottom(), 1.0);
    EXPECT_NEAR(shown.right(), button.right(), 1.0);
    QQuickItem* leave = item("leaveRoomMenuItem");
    ASSERT_NE(leave, nullptr);
    EXPECT_EQ(test::findVisual(leave, QStringLiteral("menuItemLabel"))->property("color").value<QColor>(),
              Theme().property("error").value<QColor>())
        << "leaving is in the error colour";
    // Each entry with its icon, the way out set apart by a divider.
    for (const char* entry : {"roomInfoMenuItem", "membersMenuItem", "leaveRoomMenuItem"}) {
        QQuickItem* icon = test::findVisual(item(entry), QStringLiteral("menuItemIcon"));
        EXPECT_TRUE(icon && icon->isVisible() && !icon->property("glyph").toString().isEmpty()) << entry;
    }
    EXPECT_EQ(menu->property("count").toInt(), 3);
    for (const char* entry : {"roomInfoMenuItem", "membersMenuItem", "leaveRoomMenuItem"}) {
        QQuickItem* divider = test::findVisual(item(entry), QStringLiteral("menuItemDivider"));
        ASSERT_NE(divider, nullptr) << entry;
        EXPECT_EQ(divider->isVisible(), std::string_view(entry) == "leaveRoomMenuItem")
            << "the divider stands before leaving only";
    }
    shoot("room-actions-menu");
    QMetaObject::invokeMethod(menu, "close");
    ASSERT_TRUE(waitUntil([&] { return anna->routes().depth() == 0; }));
    anna->client.roomCommands().leaveRoom();
    EXPECT_TRUE(showsSoon("lobby"));
    EXPECT_FALSE(shows("footerSlot"));
}

// In a phone-wide window each tile's button stays inside its tile: the
// tile's name wraps rather than pushing the button past the edge.
TEST_F(HomeViewsTest, TheLinkedAccountsTilesKeepTheirButtonsInsideANarrowWindow) {
    ASSERT_TRUE(anna->signIn(QStringLiteral("Anna")));
    load(400, 700, true);
    ASSERT_TRUE(showsSoon("lobby"));
    ASSERT_NE(openFromProfile("openLinkedAccounts", "linkedAccountsPage"), nullptr);
    ASSERT_TRUE(showsSoon("youtubeTile"));
    (void)window->grabWindow();
    for (const char* name : {"spotifyTile", "youtubeTile"}) {
        SCOPED_TRACE(name);
        QQuickItem* tile = item(name);
        QQuickItem* button = test::findVisual(tile, QStringLiteral("tileButton"));
        ASSERT_TRUE(tile && button);
        EXPECT_LE(button->mapToScene(QPointF(button->width(), 0)).x(),
                  tile->mapToScene(QPointF(tile->width(), 0)).x() - 8);
    }
    shoot("linked-accounts-400");
}

// The page opens as a page of its own; a push of the server turns its tile.
// Each tile's badge is drawn in a font that has its glyph, on every
// platform: no brand mark that only one vendor's fonts carry.
TEST_F(HomeViewsTest, TheLinkedAccountsPageFollowsThePushes) {
    TestServerRest rest(server);
    rest.setPlatformConfigured(QStringLiteral("appleMusic"), true);
    ASSERT_TRUE(anna->signIn(QStringLiteral("Anna")));
    load(720, 640, true);
    ASSERT_TRUE(showsSoon("lobby"));
    ASSERT_NE(openFromProfile("openLinkedAccounts", "linkedAccountsPage"), nullptr);
    EXPECT_TRUE(shows("spotifyTile"));
    EXPECT_TRUE(shows("youtubeTile"));
    ASSERT_TRUE(showsSoon("appleMusicTile"));
    // The badge shows an icon, or a brand letter in the app's font.
    for (const char* tile : {"spotifyTile", "appleMusicTile", "youtubeTile"}) {
        QQuickItem* mark = test::findVisual(item(tile), QStringLiteral("tileGlyph"));
        if (!mark || !mark->isVisible()) mark = test::findVisual(item(tile), QStringLiteral("tileLetter"));
        ASSERT_TRUE(mark && mark->isVisible()) << tile;
        const QString text = mark->property(mark->property("glyph").isValid() ? "glyph" : "text").toString();
        ASSERT_FALSE(text.isEmpty()) << tile;
        const QFont font = mark->property("font").value<QFont>();
        EXPECT_TRUE(QRawFont::fromFont(font).supportsCharacter(text.toUcs4().front()))
            << tile << ": U+" << QString::number(text.toUcs4().front(), 16).toStdString() << " in "
            << font.family().toStdString();
    }
    // "Link" is the tile's main action, "Unlink" a lesser one.
    const auto button = [&](const char* property) {
        return test::findVisual(item("spotifyTile"), QStringLiteral("tileButton"))
            ->property(property)
            .toString();
    };
    EXPECT_EQ(button("text"), QStringLiteral("Link"));
    EXPECT_EQ(button("kind"), QStringLiteral("filled"));

    protocol::LinkedAccount linked;
    linked.platform = protocol::LinkedAccountPlatform::spotify;
    linked.linked = true;
    linked.externalDisplayName = "DJ Anna";
    anna->app().linkedAccounts().set({linked});
    EXPECT_TRUE(waitUntil([&] { return button("text") == QStringLiteral("Unlink"); }));
    EXPECT_EQ(button("kind"), QStringLiteral("outlined"));
    shoot("linked-accounts");
    EXPECT_EQ(anna->routes().depth(), 0) << "the sheet closed on its way to the page";
}

// The profile sheet, narrower than the window, darkens all of the window
// behind it with the one scrim, not the style's grey and not a band.
TEST_F(HomeViewsTest, TheProfileSheetDimsTheWholeWindow) {
    ASSERT_TRUE(anna->signIn(QStringLiteral("Anna")));
    load(1280, 800);
    ASSERT_TRUE(showsSoon("lobby"));
    click("profilePill");
    ASSERT_TRUE(waitUntil([&] {
        QObject* sheet = window->findChild<QObject*>(QStringLiteral("profileSheet"));
        return sheet && sheet->property("opened").toBool();
    }));
    const QColor scrim = Theme().property("scrim").value<QColor>();
    const QRectF whole(QPointF(0, 0), window->size());
    std::function<bool(QQuickItem*)> dimsAll = [&](QQuickItem* at) {
        if (at->isVisible() && at->property("color").value<QColor>() == scrim &&
            at->mapRectToScene(QRectF(0, 0, at->width(), at->height())) == whole)
            return true;
        for (QQuickItem* child : at->childItems())
            if (dimsAll(child)) return true;
        return false;
    };
    QQuickItem* root = window->contentItem();
    EXPECT_TRUE(dimsAll(root->parentItem() ? root->parentItem() : root));
}

// A question asked from the profile sheet and cancelled with the mouse
// leaves the sheet on top: the next Esc closes it.
TEST_F(HomeViewsTest, EscClosesTheProfileSheetAfterAQuestionCancelledWithTheMouse) {
    ASSERT_TRUE(anna->signIn(QStringLiteral("Anna")));
    load(1280, 800);
    ASSERT_TRUE(showsSoon("lobby"));
    click("profilePill");
    const auto opened = [&](const char* name) {
        QObject* popup = window->findChild<QObject*>(QString::fromLatin1(name));
        return popup && popup->property("opened").toBool();
    };
    ASSERT_TRUE(waitUntil([&] { return opened("profileSheet"); }));
    QMetaObject::invokeMethod(item("profileSheetContent"), "askSignOutEverywhere");
    ASSERT_TRUE(waitUntil([&] { return opened("confirmDialog"); }));
    click("confirmCancel");
    ASSERT_TRUE(
        waitUntil([&] { return window->findChild<QObject*>(QStringLiteral("confirmDialog")) == nullptr; }));
    ASSERT_TRUE(opened("profileSheet"));

    view->key(Qt::Key_Escape);
    EXPECT_TRUE(
        waitUntil([&] { return window->findChild<QObject*>(QStringLiteral("profileSheet")) == nullptr; }));
    EXPECT_EQ(anna->routes().depth(), 0);
}

// Deleting the account cannot be taken back: the question says what is
// lost, and its "Delete forever" stays off, for a click and for Enter, until
// DELETE is typed; then it is in the error colours and deletes.
TEST_F(HomeViewsTest, DeletingTheAccountWaitsForTheTypedWord) {
    ASSERT_TRUE(anna->signIn(QStringLiteral("Anna")));
    load(1280, 800);
    ASSERT_TRUE(showsSoon("lobby"));
    click("profilePill");
    ASSERT_TRUE(showsSoon("profileSheetContent"));
    QMetaObject::invokeMethod(item("profileSheetContent"), "askDelete");
    ASSERT_TRUE(waitUntil([&] {
        QObject* prompt = window->findChild<QObject*>(QStringLiteral("deleteAccountPrompt"));
        return prompt && prompt->property("opened").toBool();
    }));
    QQuickItem* overlayRoot =
        window->contentItem()->parentItem() ? window->contentItem()->parentItem() : window->contentItem();
    // The shown control whose text or hint says this.
    std::function<QQuickItem*(QQuickItem*, const char*, const QString&)> shownWith =
        [&](QQuickItem* at, const char* property, const QString& text) -> QQuickItem* {
        if (!at || !at->isVisible()) return nullptr;
        if (at->property(property).toString() == text) return at;
        for (QQuickItem* child : at->childItems())
            if (QQuickItem* found = shownWith(child, property, text)) return found;
        return nullptr;
    };
    QQuickItem* yes = shownWith(overlayRoot, "text", QStringLiteral("Delete forever"));
    QQuickItem* field = shownWith(overlayRoot, "placeholderText", QStringLiteral("Type DELETE to confirm"));
    ASSERT_TRUE(yes && field);
    std::function<bool(QQuickItem*)> saysWhatIsLost = [&](QQuickItem* at) {
        if (!at || !at->isVisible()) return false;
        if (at->property("lineCount").isValid() &&
            at->property("text").toString().contains(QLatin1String("cannot be undone")))
            return true;
        const auto children = at->childItems();
        return std::any_of(children.begin(), children.end(), saysWhatIsLost);
    };
    EXPECT_TRUE(saysWhatIsLost(overlayRoot)) << "the question says what is lost";
    EXPECT_FALSE(yes->isEnabled()) << "\"Delete forever\" is on before DELETE is typed";
    field->forceActiveFocus();
    view->type(QStringLiteral("DELET"));
    EXPECT_FALSE(yes->isEnabled());
    view->key(Qt::Key_Return);
    EXPECT_TRUE(shownWith(overlayRoot, "text", QStringLiteral("Delete forever"))) << "Enter answered early";
    shoot("delete-account-unarmed");
    view->type(QStringLiteral("E"));
    EXPECT_TRUE(yes->isEnabled());
    EXPECT_TRUE(yes->property("destructive").toBool()) << "in the one destructive style";
    shoot("delete-account-armed");
}

// A double click on the profile pill opens the sheet once: the second
// press does not land on the new sheet's scrim and close it.
TEST_F(HomeViewsTest, ADoubleClickOnTheProfilePillLeavesTheSheetOpen) {
    ASSERT_TRUE(anna->signIn(QStringLiteral("Anna")));
    load(1280, 800);
    ASSERT_TRUE(showsSoon("profilePill"));
    QQuickItem* pill = item("profilePill");
    ASSERT_TRUE(test::waitForFrame(*window));
    QTest::mouseDClick(window, Qt::LeftButton, {},
                       pill->mapToScene(QPointF(pill->width() / 2, pill->height() / 2)).toPoint());
    EXPECT_TRUE(waitUntil([&] {
        QObject* sheet = window->findChild<QObject*>(QStringLiteral("profileSheet"));
        return sheet && sheet->property("opened").toBool();
    }));
    EXPECT_EQ(anna->routes().depth(), 1);
    // A click beside it, a moment later, still closes it.
    view->clickAt(QPoint(4, 4));
    EXPECT_TRUE(
        waitUntil([&] { return window->findChild<QObject*>(QStringLiteral("profileSheet")) == nullptr; }));
}

// A colour picked on the profile sheet ends there: the lobby's room card
// lying under the swatch does not take the same click and join its room.
TEST_F(HomeViewsTest, ASwatchPickedOverTheLobbyJoinsNoRoom) {
    ASSERT_TRUE(anna->signIn(QStringLiteral("Anna")));
    load(1280, 800);
    ASSERT_TRUE(showsSoon("lobby"));
    std::vector<std::unique_ptr<SignedInApp>> hosts;
    for (const char* name : {"Ben", "Cara", "Dan"}) {
        hosts.push_back(std::make_unique<SignedInApp>(server));
        ASSERT_TRUE(hosts.back()->signIn(QString::fromLatin1(name)));
        ASSERT_TRUE(hosts.back()->createRoom(name));
    }
    std::vector<QQuickItem*> cards;
    for (const auto& host : hosts) {
        const QString card = QStringLiteral("roomCard-") + QString::fromStdString(host->roomId());
        ASSERT_TRUE(waitUntil([&] { return test::findVisual(*window, card) != nullptr; }));
        cards.push_back(test::findVisual(*window, card));
    }
    click("profilePill");
    ASSERT_TRUE(waitUntil([&] {
        QObject* sheet = window->findChild<QObject*>(QStringLiteral("profileSheet"));
        return sheet && sheet->property("opened").toBool();
    }));
    const auto box = [](QQuickItem* at) {
        return at->mapRectToScene(QRectF(0, 0, at->width(), at->height()));
    };
    QQuickItem* over = nullptr;
    for (int i = 0; !over && i < 16; ++i) {
        QQuickItem* swatch = item(QStringLiteral("swatch%1").arg(i).toLatin1().constData());
        if (!swatch || swatch->property("selected").toBool()) continue;
        for (QQuickItem* card : cards)
            if (box(card).contains(box(swatch).center())) over = swatch;
    }
    ASSERT_NE(over, nullptr) << "a swatch lies over a room card at this size";
    const qsizetype framesBefore = server.receivedFrames().size();
    QTest::mouseClick(window, Qt::LeftButton, {}, box(over).center().toPoint());
    ASSERT_TRUE(waitUntil([&] { return over->property("selected").toBool(); })) << "the colour is picked";
    // A join would have gone out with the click, so ahead of a frame sent
    // on the same socket after it.
    anna->client.roomCommands().leaveRoom();
    ASSERT_TRUE(server.waitForFrame(QStringLiteral("leave_room")));
    for (const ReceivedFrame& frame : server.receivedFrames().mid(framesBefore))
        EXPECT_NE(frame.type, QStringLiteral("join_room")) << "the click went through to the card";
}

// Every page the profile sheet pushes goes back the way a user reaches for:
// its back arrow, Esc, Alt+Left, Backspace or the mouse's back button. Each
// takes the page off the stack once, back to the screen under it.
TEST_F(HomeViewsTest, EachPushedPageGoesBackEveryWayOnce) {
    const TestServerRest rest(server);  // the sharing page loads its settings
    ASSERT_TRUE(anna->signIn(QStringLiteral("Anna")));
    load(720, 640, true);
    ASSERT_TRUE(showsSoon("lobby"));
    QQuickItem* stack = item("homeScreen")->parentItem();
    ASSERT_NE(stack, nullptr);

    struct Page {
        const char* open;
        const char* name;
    };
    const std::vector<Page> pages{{"openSharing", "librarySharingPage"},
                                  {"openLinkedAccounts", "linkedAccountsPage"}};
    for (const Page& page : pages) {
        for (const BackWay& way : waysBack()) {
            SCOPED_TRACE(std::string(page.name) + " by " + way.name);
            QQuickItem* shown = openFromProfile(page.open, page.name);
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(stack->property("depth").toInt(), 2);
            QSignalSpy back(shown, SIGNAL(back()));
            if (std::string(page.name) == "librarySharingPage" && std::string(way.name) == "back arrow")
                shoot("library-sharing-back");
            way.go(shown);
            EXPECT_EQ(back.count(), 1);
            EXPECT_TRUE(
                waitUntil([&] { return stack->property("busy").toBool() == false && !shows(page.name); }));
            ASSERT_EQ(stack->property("depth").toInt(), 1);
            EXPECT_TRUE(shows("lobby"));
        }
    }
}

// The library slides in over the lobby as a page of its own and slides back
// out by any of the ways back, each once.
TEST_F(HomeViewsTest, TheLibraryPageGoesBackEveryWayOnce) {
    ASSERT_TRUE(anna->signIn(QStringLiteral("Anna")));
    load(720, 640);
    ASSERT_TRUE(showsSoon("lobby"));
    for (const BackWay& way : waysBack()) {
        SCOPED_TRACE(way.name);
        click("libraryAction");
        QQuickItem* slide = item("libraryPage");
        ASSERT_TRUE(waitUntil([&] { return shows("libraryRoutePage") && slide->x() == 0; }));
        QQuickItem* page = item("libraryRoutePage");
        QSignalSpy back(page, SIGNAL(back()));
        way.go(page);
        EXPECT_EQ(back.count(), 1);
        ASSERT_TRUE(waitUntil([&] { return !shows("libraryRoutePage"); }));
        EXPECT_TRUE(shows("lobby"));
    }
}

// On the library page Tab walks the page alone: the lobby and the app bar it
// covers take no focus, and back on the lobby Tab reaches them again.
TEST_F(HomeViewsTest, TabOnTheLibraryPageStaysOnThePage) {
    ASSERT_TRUE(anna->signIn(QStringLiteral("Anna")));
    load(1280, 800);
    ASSERT_TRUE(showsSoon("lobby"));
    click("libraryAction");
    QQuickItem* slide = item("libraryPage");
    ASSERT_TRUE(waitUntil([&] { return shows("libraryPageContent") && slide->x() == 0; }));
    window->contentItem()->childItems().first()->forceActiveFocus();
    int onPage = 0;
    for (int i = 0; i < 40; ++i) {
        QTest::keyClick(window, Qt::Key_Tab);
        QQuickItem* focused = window->activeFocusItem();
        if (!focused) continue;
        ASSERT_TRUE(slide->isAncestorOf(focused))
            << "Tab " << i + 1 << " reached " << focused->objectName().toStdString() << " under the page";
        ++onPage;
    }
    EXPECT_GT(onPage, 0) << "the page's own controls take the keyboard";
    QMetaObject::invokeMethod(item("libraryRoutePage"), "back");
    ASSERT_TRUE(waitUntil([&] { return !shows("libraryRoutePage"); }));
    window->contentItem()->childItems().first()->forceActiveFocus();
    bool lobbyReached = false;
    for (int i = 0; i < 30 && !lobbyReached; ++i) {
        QTest::keyClick(window, Qt::Key_Tab);
        QQuickItem* focused = window->activeFocusItem();
        lobbyReached = focused && focused->objectName() == QStringLiteral("libraryAction");
    }
    EXPECT_TRUE(lobbyReached) << "back on the lobby, Tab reaches the app bar again";
}

// A link handed over while the library page slides out waits for a library
// screen in view instead of starting an import on the one going away.
TEST_F(HomeViewsTest, TheLibraryPageTakesNoLinkWhileItSlidesOut) {
    ASSERT_TRUE(anna->signIn(QStringLiteral("Anna")));
    load(720, 640);
    ASSERT_TRUE(showsSoon("lobby"));
    click("libraryAction");
    QQuickItem* slide = item("libraryPage");
    ASSERT_TRUE(waitUntil([&] { return shows("libraryRoutePage") && slide->x() == 0; }));
    (void)view->window().grabWindow();  // the screen's first frame: it counts as mounted

    QMetaObject::invokeMethod(item("libraryRoutePage"), "back");
    ASSERT_TRUE(shows("libraryRoutePage"));
    const QString link = QStringLiteral("https://youtu.be/dQw4w9WgXcQ");
    anna->app().pendingImportUrl().set(link);
    EXPECT_EQ(anna->app().pendingImportUrl().value(), std::optional<QString>(link));
    ASSERT_TRUE(waitUntil([&] { return !shows("libraryRoutePage"); }));
}

// An import the server refuses for want of a linked account opens the linked
// accounts page over the library page.
TEST_F(HomeViewsTest, TheLibraryOpensTheLinkedAccountsPageWhenAnImportNeedsOne) {
    ASSERT_TRUE(anna->signIn(QStringLiteral("Anna")));
    load(720, 640, true);
    ASSERT_TRUE(showsSoon("lobby"));
    click("libraryAction");
    ASSERT_TRUE(showsSoon("libraryPageContent"));
    QObject* screen = item("libraryPageContent")->property("controller").value<QObject*>();
    ASSERT_NE(screen, nullptr);
    QObject* sources = screen->property("sources").value<QObject*>();
    ASSERT_NE(sources, nullptr);
    QMetaObject::invokeMethod(sources, "tap", Q_ARG(int, 2));
    ASSERT_EQ(sources->property("tab").toInt(), 2);
    const QPointer<QObject> kept(screen);
    QMetaObject::invokeMethod(item("libraryPageContent"), "linkAccountsRequested");
    QQuickItem* stack = item("homeScreen")->parentItem();
    ASSERT_TRUE(waitUntil([&] { return shows("linkedAccountsPage") && !stack->property("busy").toBool(); }));

    // Back from it: the same library, on the tab the user left it on.
    QTest::keyClick(window, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !shows("linkedAccountsPage"); })) << "still on the page";
    ASSERT_TRUE(waitUntil([&] { return shows("libraryPageContent"); })) << "no library";
    ASSERT_FALSE(kept.isNull()) << "the library was made anew";
    EXPECT_EQ(kept->property("sources").value<QObject*>()->property("tab").toInt(), 2);
}

// Every dialog, sheet and question of the home screen, the room and the
// queue outlives the room view it was asked from: the window crossing 900 px
// (wide and narrow room) and a dropped connection (the reconnect card, then
// the room rejoined) rebuild that view while the dialog is open. The dialog
// stays on screen and works; Esc, a press beside it and its own button close
// it and nothing is left on the route stack; an edit made before the rebuild
// is still sent by "Save" after it. A menu of a row goes with its row: the
// rebuild closes it at once and leaves no route and no dead popup behind.
TEST_F(HomeViewsTest, EveryDialogOfTheRoomSurvivesItsViewBeingRebuilt) {
    ASSERT_TRUE(anna->signIn(QStringLiteral("Anna")));
    ASSERT_TRUE(anna->createRoom("Tango"));
    DialogHost& dialogs = *anna->root.dialogs();
    struct Case {
        const char* opener;
        const char* popup;
        const char* rebuild;   // "resize", "reconnect"
        const char* endsWith;  // "esc", "outside", a button's object name, or "" (gone)
        bool stays = true;     // false: goes with the view that asked
    };
    const Case cases[] = {
        {"membersAction", "membersDialog", "resize", "membersDone"},
        {"membersAction", "membersDialog", "reconnect", "esc"},
        {"roomInfoButton", "roomInfoDialog", "reconnect", "roomInfoClose"},
        {"aiCommandAction", "aiCommandDialog", "resize", "esc"},
        {"profilePill", "profileSheet", "reconnect", "outside"},
        {"faderButtonArrow", "fadeDialog", "resize", "saveButton"},
        {"faderButtonArrow", "fadeDialog", "reconnect", "saveButton"},
        {"memberMenuButton", "memberMenu", "resize", "", false},
        {"memberMenuButton", "memberMenu", "reconnect", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.popup) + " " + c.rebuild + " " + c.endsWith);
        load(1280, 800, true);
        dialogs.setWindow(window);
        ASSERT_TRUE(showsSoon("roomWide"));
        // A member's row lies in the wide room's Room pane.
        if (std::string_view(c.opener) == "memberMenuButton") anna->app().desktopPaneIndex().set(2);
        ASSERT_TRUE(showsSoon(c.opener));
        click(c.opener);
        ASSERT_TRUE(waitUntil([&] {
            QObject* top = dialogs.topPopup();
            return top && top->objectName() == QLatin1String(c.popup) && top->property("opened").toBool();
        })) << dialogs.openCount()
            << " "
            << (dialogs.topPopup() ? dialogs.topPopup()->objectName().toStdString() : std::string("none"));
        const bool edits = std::string_view(c.endsWith) == "saveButton";
        if (edits) {
            // One key step of the fade start: the dialog's working value.
            QQuickItem* slider = test::findVisual(item("fadeStartField"), QStringLiteral("durationTrack"));
            ASSERT_NE(slider, nullptr);
            slider->forceActiveFocus();
            QTest::keyClick(window, Qt::Key_Right);
        }
        QPointer<QQuickItem> roomView = item("roomWide");
        if (std::string_view(c.rebuild) == "resize") {
            window->resize(800, 800);
            ASSERT_TRUE(showsSoon("roomNarrow"));
        } else {
            server.dropAll();
            ASSERT_TRUE(waitUntil([&] { return roomView.isNull(); }));
            anna->client.clock->advance(1'000);
            ASSERT_TRUE(anna->client.waitForRoom());
            ASSERT_TRUE(showsSoon("roomWide"));
        }
        view->screenshot(QStringLiteral("dialog-after-rebuild-%1-%2")
                             .arg(QLatin1String(c.popup), QLatin1String(c.rebuild)));
        QObject* top = dialogs.topPopup();
        if (c.stays) {
            ASSERT_TRUE(top && top->objectName() == QLatin1String(c.popup)) << "the dialog stays";
            EXPECT_TRUE(top->property("opened").toBool());
            EXPECT_EQ(anna->routes().depth(), 1);
        } else {
            EXPECT_TRUE(waitUntil([&] { return dialogs.openCount() == 0 && anna->routes().depth() == 0; }))
                << "the menu went with its row";
            EXPECT_EQ(dialogs.topPopup(), nullptr) << "no dead menu on screen";
        }
        const auto sentBefore = server.receivedFrames().size();
        const std::string_view end(c.endsWith);
        if (end == "esc") {
            QTest::keyClick(window, Qt::Key_Escape);
        } else if (end == "outside") {
            view->clickAt({4, 4});
        } else if (!end.empty()) {
            click(c.endsWith);
        }
        EXPECT_TRUE(waitUntil([&] { return dialogs.openCount() == 0 && anna->routes().depth() == 0; }))
            << "closed, and nothing left on the route stack";
        if (edits) {
            const auto sent = server.waitForFrame(QStringLiteral("set_queue_defaults"));
            ASSERT_TRUE(sent.has_value()) << "the edit made before the rebuild is sent";
            EXPECT_GT(server.receivedFrames().size(), sentBefore);
        }
        // The window still answers: the next dialog opens at the first click.
        ASSERT_TRUE(showsSoon("membersAction"));
        click("membersAction");
        EXPECT_TRUE(
            waitUntil([&] { return dialogs.topPopup() && dialogs.topPopup()->property("opened").toBool(); }));
        QTest::keyClick(window, Qt::Key_Escape);
        EXPECT_TRUE(waitUntil([&] { return dialogs.openCount() == 0; }));
        view.reset();
    }
}

// The keyboard alone: Tab walks the lobby to a room and Enter joins it; in
// the room Tab reaches the app bar's members button and Enter opens the
// dialog; Tab walks the dialog's buttons in reading order, each showing the
// focus ring, and Enter on "Done" closes it.
TEST_F(HomeViewsTest, TheLobbyTheRoomAndADialogByKeyboardAlone) {
    TestClient ben(server.wsUrl());
    ben.connectAs(QStringLiteral("Ben"));
    ASSERT_TRUE(ben.waitForStatus(Status::ready));
    ben.roomCommands().createRoom("Waltz final");
    ASSERT_TRUE(ben.waitForRoom());
    ASSERT_TRUE(anna->signIn(QStringLiteral("Anna")));
    load(1280, 800, true);
    DialogHost& dialogs = *anna->root.dialogs();
    dialogs.setWindow(window);
    const QString card = QStringLiteral("roomCard-") + QString::fromStdString(ben.app->room().value()->id);
    ASSERT_TRUE(showsSoon(card.toLatin1().constData()));
    window->contentItem()->childItems().first()->forceActiveFocus();
    // Tab until `name` has the keyboard's focus; false after `most` presses.
    const auto tabTo = [&](const QString& name, int most) {
        for (int i = 0; i < most; ++i) {
            QQuickItem* focused = window->activeFocusItem();
            if (focused && focused->objectName() == name) return true;
            QTest::keyClick(window, Qt::Key_Tab);
        }
        return window->activeFocusItem() && window->activeFocusItem()->objectName() == name;
    };
    ASSERT_TRUE(tabTo(card, 20)) << "Tab reaches the room list";
    view->screenshot(QStringLiteral("keyboard-lobby-room-focused"));
    QTest::keyClick(window, Qt::Key_Return);
    ASSERT_TRUE(showsSoon("roomWide"));

    ASSERT_TRUE(tabTo(QStringLiteral("membersAction"), 60)) << "Tab reaches the app bar";
    QQuickItem* members = window->activeFocusItem();
    EXPECT_TRUE(members->property("visualFocus").toBool()) << "the ring shows";
    QTest::keyClick(window, Qt::Key_Return);
    ASSERT_TRUE(
        waitUntil([&] { return dialogs.topPopup() && dialogs.topPopup()->property("opened").toBool(); }));
    EXPECT_EQ(dialogs.topPopup()->objectName(), QStringLiteral("membersDialog"));
    // Reading order: the member actions, then the buttons left to right.
    ASSERT_TRUE(tabTo(QStringLiteral("membersCloseRoom"), 20));
    QTest::keyClick(window, Qt::Key_Tab);
    ASSERT_EQ(window->activeFocusItem()->objectName(), QStringLiteral("membersDone"));
    EXPECT_TRUE(window->activeFocusItem()->property("visualFocus").toBool());
    view->screenshot(QStringLiteral("keyboard-members-done-focused"));
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return dialogs.openCount() == 0 && anna->routes().depth() == 0; }));
}

// The profile sheet by keyboard alone: Enter on the focused pill opens it,
// the sheet takes the keyboard, Tab walks its colours and items (each ringed)
// and never the lobby behind it, and Enter on an item does what a tap does.
TEST_F(HomeViewsTest, TheProfileSheetByKeyboardAlone) {
    ASSERT_TRUE(anna->signIn(QStringLiteral("Anna")));
    load(1280, 800);
    DialogHost& dialogs = *anna->root.dialogs();
    dialogs.setWindow(window);
    ASSERT_TRUE(showsSoon("lobby"));
    window->contentItem()->childItems().first()->forceActiveFocus();
    QQuickItem* pill = nullptr;
    for (int i = 0; i < 30 && !pill; ++i) {
        QTest::keyClick(window, Qt::Key_Tab);
        QQuickItem* focused = window->activeFocusItem();
        if (focused && focused->objectName() == QStringLiteral("profilePill")) pill = focused;
    }
    ASSERT_NE(pill, nullptr) << "Tab reaches the profile pill";
    EXPECT_TRUE(pill->property("visualFocus").toBool());
    QTest::keyClick(window, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] {
        QObject* sheet = window->findChild<QObject*>(QStringLiteral("profileSheet"));
        return sheet && sheet->property("opened").toBool();
    })) << "Enter on the pill opens the sheet";
    QQuickItem* content = item("profileSheetContent");
    ASSERT_NE(content, nullptr);
    const auto ringShown = [](QQuickItem* at) {
        for (QQuickItem* child : at->childItems())
            if (child->isVisible() && child->property("border").value<QObject*>() &&
                child->property("controlRadius").isValid())
                return true;
        return false;
    };
    bool reachedShortcuts = false;
    for (int i = 0; i < 40 && !reachedShortcuts; ++i) {
        QTest::keyClick(window, Qt::Key_Tab);
        QQuickItem* focused = window->activeFocusItem();
        ASSERT_TRUE(focused && content->isAncestorOf(focused))
            << "Tab " << i + 1 << " left the sheet for "
            << (focused ? focused->objectName().toStdString() : std::string("nothing"));
        if (focused->property("label").toString() == QStringLiteral("Keyboard shortcuts")) {
            reachedShortcuts = true;
            EXPECT_TRUE(ringShown(focused)) << "the focused item shows its ring";
        }
    }
    ASSERT_TRUE(reachedShortcuts) << "Tab reaches the sheet's items";
    view->screenshot(QStringLiteral("keyboard-profile-sheet-item-focused"));
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] {
        return dialogs.topPopup() && dialogs.topPopup()->objectName() == QStringLiteral("shortcutsDialog") &&
               dialogs.topPopup()->property("opened").toBool();
    })) << "Enter on the item opens what it leads to";
}

// The room's panes and the practice tabs by keyboard alone: Tab reaches the
// rail's destinations and then the practice tabs, each showing its ring, and
// Enter on one opens it as a click does.
TEST_F(HomeViewsTest, TheRoomRailAndThePracticeTabsByKeyboardAlone) {
    ASSERT_TRUE(anna->signIn(QStringLiteral("Anna")));
    load(1280, 800);
    ASSERT_TRUE(anna->createRoom("Tango"));
    ASSERT_TRUE(showsSoon("roomWide"));
    window->contentItem()->childItems().first()->forceActiveFocus();
    const auto tabTo = [&](const QString& name, int most) {
        for (int i = 0; i < most; ++i) {
            QQuickItem* focused = window->activeFocusItem();
            if (focused && focused->objectName() == name) return focused;
            QTest::keyClick(window, Qt::Key_Tab);
        }
        QQuickItem* focused = window->activeFocusItem();
        return focused && focused->objectName() == name ? focused : nullptr;
    };
    std::function<bool(QQuickItem*)> ringShown = [&](QQuickItem* at) {
        for (QQuickItem* child : at->childItems())
            if ((child->isVisible() && child->property("controlRadius").isValid()) || ringShown(child))
                return true;
        return false;
    };
    QQuickItem* practice = tabTo(QStringLiteral("railPractice"), 30);
    ASSERT_NE(practice, nullptr) << "Tab reaches the rail";
    EXPECT_TRUE(ringShown(practice)) << "the rail's focused destination shows its ring";
    QTest::keyClick(window, Qt::Key_Return);
    ASSERT_TRUE(showsSoon("practiceScreen")) << "Enter opens the pane";
    QQuickItem* heats = tabTo(QStringLiteral("segmentTab1"), 30);
    ASSERT_NE(heats, nullptr) << "Tab reaches the practice tabs";
    EXPECT_TRUE(ringShown(heats)) << "the focused tab shows its ring";
    view->screenshot(QStringLiteral("keyboard-practice-tab-focused"));
    // The room's and the practice pane's dividers stay drawn under the software renderer.
    EXPECT_EQ(test::opaqueHairlinesIn(window->contentItem()), QStringList{});
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return heats->property("selected").toBool(); })) << "Enter picks the tab";

    // Narrow, the bottom bar's tabs the same way.
    window->resize(800, 800);
    ASSERT_TRUE(showsSoon("roomBottomNav"));
    window->contentItem()->childItems().first()->forceActiveFocus();
    QQuickItem* room = tabTo(QStringLiteral("tabRoom"), 60);
    ASSERT_NE(room, nullptr) << "Tab reaches the bottom bar";
    EXPECT_TRUE(ringShown(room)) << "the bar's focused tab shows its ring";
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return anna->app().roomTabIndex().value() == 3; })) << "Enter opens the tab";
}

// Signed in on a window narrower than the side-by-side lobby, the rooms and
// the actions under them take the whole width: the actions column of the
// wide lobby holds no place beside them.
TEST_F(HomeViewsTest, ANarrowLobbyAfterSignInTakesTheWholeWidth) {
    load(800, 800);
    ASSERT_TRUE(shows("connectForm"));
    ASSERT_TRUE(anna->signIn(QStringLiteral("Anna")));
    ASSERT_TRUE(showsSoon("lobby"));
    const auto right = [&](const char* name) {
        QQuickItem* found = item(name);
        return found ? found->mapToScene(QPointF(found->width(), 0)).x() : -1.0;
    };
    EXPECT_TRUE(waitUntil([&] { return std::abs(right("roomList") - right("lobby")) < 1.0; }))
        << "the list ends at " << right("roomList") << ", the lobby at " << right("lobby");
    shoot("home-lobby-narrow-after-sign-in");
}

// Narrow and short, the action cards follow the rooms at the list's end,
// below the fold: Tab goes from the rooms (one stop) onto the cards' fields
// and buttons, scrolling each into view.
TEST_F(HomeViewsTest, InANarrowShortLobbyTabGoesThroughTheRoomsThenTheActionCardsInView) {
    load(400, 420);
    ASSERT_TRUE(anna->signIn(QStringLiteral("Anna")));
    ASSERT_TRUE(showsSoon("lobby"));
    QQuickItem* list = item("roomList");
    ASSERT_NE(list, nullptr);
    std::vector<std::unique_ptr<SignedInApp>> hosts;
    for (const char* name : {"Ben", "Cara"}) {
        hosts.push_back(std::make_unique<SignedInApp>(server));
        ASSERT_TRUE(hosts.back()->signIn(QString::fromLatin1(name)));
        ASSERT_TRUE(hosts.back()->createRoom(name));
        const QString card = QStringLiteral("roomCard-") + QString::fromStdString(hosts.back()->roomId());
        ASSERT_TRUE(waitUntil([&] { return test::findVisual(*window, card) != nullptr; }));
    }
    ASSERT_TRUE(test::waitForFrame(*window));
    EXPECT_GE(test::tabStopsScrolledIntoView(*window, list, 16), 5)
        << "the rooms, two fields and their buttons";
    // The order: from the window's start, the rooms before the first field.
    window->contentItem()->childItems().first()->forceActiveFocus();
    QStringList order;
    for (int i = 0; i < 16 && !order.contains(QStringLiteral("roomIdField")); ++i) {
        QTest::keyClick(window, Qt::Key_Tab);
        QQuickItem* focused = window->activeFocusItem();
        for (QQuickItem* up = focused; up; up = up->parentItem()) {
            const QString name = up->objectName();
            if (name.startsWith(QStringLiteral("roomCard-")) || name == QStringLiteral("roomNameField") ||
                name == QStringLiteral("roomIdField")) {
                if (!order.contains(name))
                    order << (name.startsWith(QStringLiteral("roomCard-")) ? "room" : name);
                break;
            }
        }
    }
    EXPECT_EQ(order.join(", ").toStdString(), "room, roomNameField, roomIdField");
    shoot("home-lobby-narrow-short-tab");
}

// Widened before sign-in, the lobby shows its actions column beside the rooms.
TEST_F(HomeViewsTest, ALobbyWidenedBeforeSignInShowsItsActionsBeside) {
    load(800, 800);
    ASSERT_TRUE(shows("connectForm"));
    window->resize(1280, 800);
    ASSERT_TRUE(waitUntil([&] { return item("connectForm")->width() > 0 && window->width() == 1280; }));
    ASSERT_TRUE(anna->signIn(QStringLiteral("Anna")));
    ASSERT_TRUE(showsSoon("lobby"));
    EXPECT_TRUE(waitUntil([&] {
        QQuickItem* actions = item("lobbyActions");
        QQuickItem* list = item("roomList");
        return actions && list && actions->isVisible() && std::abs(actions->width() - 380) < 1.0 &&
               list->mapToScene(QPointF(list->width(), 0)).x() < actions->mapToScene(QPointF(0, 0)).x();
    }));
}

}  // namespace
}  // namespace korvanta::testing
