#include "screens/library/library_import_flow.h"
#include "fake_clock.h"
#include "fake_http_transport.h"
#include "import_fakes.h"
#include "library_builders.h"
#include "library_fakes.h"
#include "library_values.h"
#include "platform/memory_key_value_store.h"
#include "run_task.h"
#include "screens/library/library_screen_controller.h"
#include "services/links/pending_links.h"

#include <gtest/gtest.h>
#include <QSignalSpy>

#include <deque>

namespace korvanta::library {
namespace {

using testing::folder;

const QString kPlaylistLink = QStringLiteral("https://open.spotify.com/playlist/p1");
const QString kVideoLink = QStringLiteral("https://youtu.be/abc");
const QByteArray kPlaylistToRoot = R"({"kind":"playlist","target":"library","tracks":[],"skipped":0})";

class ImportFlowTest : public ::testing::Test {
protected:
    ImportFlowTest() {
        auto lib = std::make_shared<protocol::Library>();
        lib->userId = "ann";
        lib->folders = {folder("latin", "Latin", std::nullopt, 1), folder("salsa", "Salsa", "latin", 1)};
        own = lib;
    }

    std::unique_ptr<LibraryImportFlow> makeFlow() {
        LibraryImportInputs in;
        in.verbs = std::make_shared<ApiLibraryCommands>([this]() -> std::optional<LibraryApi> {
            if (signedOut) return std::nullopt;
            return LibraryApi(RestContext{&http, "http://h:1", "ann", QString("tok")});
        });
        in.apiChanges = &apiChanges;
        in.room = {nullptr, [this] { return room; }};
        in.userId = {nullptr, [] { return QStringLiteral("ann"); }};
        in.ownLibrary = {nullptr, [this] { return own; }};
        in.currentFolder = [this] { return openFolder; };
        view.importFolders = &lastFolder;
        view.pendingImport = &pending;
        in.pending = watchValue(pending);
        in.view = &view;
        auto flow = std::make_unique<LibraryImportFlow>(in, prompts, &chooser, feedback, seam());
        QObject::connect(flow.get(), &LibraryImportFlow::linkAccountRequested, [this] { ++linkRequests; });
        return flow;
    }

    LibraryFlowSeam seam() {
        return {[this] { return busy; },
                [this](QString label) {
                    busy = true;
                    busyLabel = label;
                    banner.reset();
                },
                [this] {
                    busy = false;
                    busyLabel.clear();
                },
                [this](QString text) { banner = text; }};
    }

    void inRoom() {
        auto r = std::make_shared<protocol::Room>();
        r->id = "r1";
        r->name = "Friday";
        room = r;
    }

    std::vector<QString> importBodies() const {
        std::vector<QString> bodies;
        for (const auto& r : http.requests()) {
            if (r.url.path() == u"/api/import-url" && r.body) bodies.push_back(QString::fromUtf8(*r.body));
        }
        return bodies;
    }

    korvanta::testing::FakeHttpTransport http;
    ValueNotifier<int> apiChanges{0};
    std::shared_ptr<const protocol::Room> room;
    std::shared_ptr<const protocol::Library> own;
    std::optional<std::string> openFolder;
    MemoryKeyValueStore store;
    AppLibraryViewCommands view;
    LastImportFolder lastFolder{store};
    PendingImportUrlNotifier pending;
    bool signedOut = false;
    testing::ScriptedDialogs prompts;
    testing::ScriptedImportDialogs chooser;
    testing::RecordingFeedback feedback;
    bool busy = false;
    QString busyLabel;
    std::optional<QString> banner;
    int linkRequests = 0;
};

TEST_F(ImportFlowTest, EachReplyEndsInItsOwnPlace) {
    const struct {
        int status;
        QByteArray body;
        const char* message;  // "" when nothing is reported
        AppToast tone;
        bool linkPage;
        bool banner;
    } cases[] = {
        {200, kPlaylistToRoot, "Imported 0 tracks into \"(root)\".", AppToast::info, false, false},
        {409, R"({"platform":"spotify","message":"Link your Spotify account first."})", "", AppToast::info,
         true, false},
        {503, R"({"platform":"Spotify","message":"Spotify is not set up on this server."})",
         "Spotify is not configured on the server.", AppToast::error, false, false},
        {422, R"({"message":"That link can't be imported."})", "That link can't be imported.",
         AppToast::error, false, false},
        {500, "database on fire", "", AppToast::info, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        feedback.reports.clear();
        linkRequests = 0;
        banner.reset();
        auto flow = makeFlow();
        chooser.targets = {ImportTargetChoice::library};
        chooser.folders = {PickResult{}};
        http.holdNext();

        auto run = korvanta::testing::start(flow->importFromUrl(kVideoLink));
        EXPECT_TRUE(busy);
        EXPECT_EQ(busyLabel, QStringLiteral("Importing…"));
        http.release(c.status, c.body);

        EXPECT_TRUE(run->done);
        EXPECT_FALSE(busy);
        EXPECT_TRUE(busyLabel.isEmpty());
        EXPECT_EQ(linkRequests, c.linkPage ? 1 : 0);
        EXPECT_EQ(banner.has_value(), c.banner);
        if (*c.message) {
            ASSERT_EQ(feedback.reports.size(), 1u);
            EXPECT_EQ(feedback.reports[0].message, QString::fromUtf8(c.message));
            EXPECT_EQ(feedback.reports[0].tone, c.tone);
        } else {
            EXPECT_TRUE(feedback.reports.empty());
        }
    }
}

TEST_F(ImportFlowTest, OnlyASpotifyPlaylistIntoTheLibraryAsksAboutKeepingInSync) {
    inRoom();
    auto flow = makeFlow();

    // Into the queue: no question.
    chooser.targets = {ImportTargetChoice::queue};
    http.reply(200, R"({"kind":"playlist","target":"queue","tracks":[],"skipped":2})");
    korvanta::testing::start(flow->importFromUrl(kPlaylistLink));
    EXPECT_EQ(chooser.modeAsked, 0);
    ASSERT_EQ(importBodies().size(), 1u);
    EXPECT_TRUE(importBodies()[0].contains(QStringLiteral("\"roomId\":\"r1\"")));
    EXPECT_FALSE(importBodies()[0].contains(QStringLiteral("lockToSource")));
    EXPECT_EQ(feedback.reports.back().message, QStringLiteral("Queued 0 tracks (2 unavailable)."));

    // Into the library, cancelled: nothing sent, nothing busy.
    chooser.targets = {ImportTargetChoice::library};
    chooser.folders = {PickResult{"salsa"}};
    korvanta::testing::start(flow->importFromUrl(kPlaylistLink));
    EXPECT_EQ(chooser.modeAsked, 1);
    EXPECT_EQ(importBodies().size(), 1u);
    EXPECT_FALSE(busy);

    // Kept in sync: the server is told, and the sentence says so.
    chooser.targets = {ImportTargetChoice::library};
    chooser.folders = {PickResult{"salsa"}};
    chooser.modes = {true};
    http.reply(200, R"({"kind":"playlist","target":"library","tracks":[],"skipped":0,)"
                    R"("folder":{"id":"f9","userId":"ann","name":"Mix","sortOrder":1,"createdAt":1}})");
    korvanta::testing::start(flow->importFromUrl(kPlaylistLink));
    ASSERT_EQ(importBodies().size(), 2u);
    EXPECT_TRUE(importBodies()[1].contains(QStringLiteral("\"folderId\":\"salsa\"")));
    EXPECT_TRUE(importBodies()[1].contains(QStringLiteral("\"lockToSource\":true")));
    EXPECT_EQ(feedback.reports.back().message,
              QStringLiteral("Synced 0 tracks into \"Mix\" — kept in sync with Spotify."));

    // A video link into the library does not ask either.
    chooser.targets = {ImportTargetChoice::library};
    chooser.folders = {PickResult{}};
    http.reply(200, kPlaylistToRoot);
    korvanta::testing::start(flow->importFromUrl(kVideoLink));
    EXPECT_EQ(chooser.modeAsked, 2);
    EXPECT_EQ(importBodies().size(), 3u);
}

TEST_F(ImportFlowTest, TheChooserRemembersOnlyAConfirmedFolderPerUser) {
    auto flow = makeFlow();
    const QString key = LastImportFolder::key("ann");

    // Outside a room the queue cannot be chosen; the open folder comes first.
    openFolder = "latin";
    chooser.targets = {ImportTargetChoice::library};
    auto dismissed = korvanta::testing::start(flow->chooseTarget());
    ASSERT_TRUE(dismissed->done);
    EXPECT_EQ(*dismissed->value, std::nullopt);
    EXPECT_FALSE(chooser.shownTargets.back().enabled);
    EXPECT_EQ(chooser.shownInitial.back(), std::optional<std::string>("latin"));
    EXPECT_FALSE(store.get(key).has_value());

    chooser.targets = {ImportTargetChoice::library};
    chooser.folders = {PickResult{"salsa"}};
    auto picked = korvanta::testing::start(flow->chooseTarget());
    ASSERT_TRUE(picked->done && picked->value && picked->value->has_value());
    EXPECT_EQ(std::get<ImportTargetLibrary>(**picked->value).folderId, std::optional<QString>("salsa"));
    EXPECT_EQ(store.get(key), std::optional<QString>("salsa"));

    // The remembered folder wins over the open one next time; the root
    // forgets it.
    chooser.targets = {ImportTargetChoice::library};
    chooser.folders = {PickResult{}};
    korvanta::testing::start(flow->chooseTarget());
    EXPECT_EQ(chooser.shownInitial.back(), std::optional<std::string>("salsa"));
    EXPECT_FALSE(store.get(key).has_value());

    // Dismissing the target sheet asks nothing further.
    const auto folderSheets = chooser.shownInitial.size();
    korvanta::testing::start(flow->chooseTarget());
    EXPECT_EQ(chooser.shownInitial.size(), folderSheets);
}

TEST_F(ImportFlowTest, AWaitingLinkIsTakenOnceWhenTheScreenCan) {
    chooser.targets = {ImportTargetChoice::library, ImportTargetChoice::library};
    chooser.folders = {PickResult{}, PickResult{}};
    signedOut = true;
    pending.set(kVideoLink);
    auto flow = makeFlow();

    // Not mounted yet, then mounted without a client: it waits.
    pending.set(kVideoLink);
    flow->setMounted(true);
    EXPECT_EQ(pending.value(), std::optional<QString>(kVideoLink));
    EXPECT_TRUE(importBodies().empty());

    // A sign-in: cleared first, imported once.
    signedOut = false;
    http.holdNext();
    apiChanges.set(1);
    EXPECT_EQ(pending.value(), std::nullopt);
    EXPECT_EQ(importBodies().size(), 1u);

    // Another link while the first one is being imported waits.
    pending.set(QStringLiteral("https://youtu.be/second"));
    EXPECT_EQ(importBodies().size(), 1u);
    http.release(200, kPlaylistToRoot);
    EXPECT_FALSE(busy);
    EXPECT_TRUE(pending.value().has_value());
    http.reply(200, kPlaylistToRoot);
    apiChanges.set(2);
    EXPECT_EQ(importBodies().size(), 2u);
    EXPECT_EQ(pending.value(), std::nullopt);
}

TEST_F(ImportFlowTest, AWaitingLinkWaitsWhileTheScreenIsOutOfView) {
    chooser.targets = {ImportTargetChoice::library};
    chooser.folders = {PickResult{}};
    auto flow = makeFlow();
    flow->setActive(false);
    flow->setMounted(true);

    // Another tab or page in front of it: the link stays.
    pending.set(kVideoLink);
    EXPECT_EQ(pending.value(), std::optional<QString>(kVideoLink));
    EXPECT_TRUE(importBodies().empty());

    // Back in view: taken at once, and only once.
    http.reply(200, kPlaylistToRoot);
    flow->setActive(true);
    EXPECT_EQ(pending.value(), std::nullopt);
    EXPECT_EQ(importBodies().size(), 1u);
    flow->setActive(true);
    EXPECT_EQ(importBodies().size(), 1u);
}

TEST_F(ImportFlowTest, AScreenClosedDuringTheImportHearsNothing) {
    auto flow = makeFlow();
    chooser.targets = {ImportTargetChoice::library};
    chooser.folders = {PickResult{}};
    http.holdNext();
    auto run = korvanta::testing::start(flow->importFromUrl(kVideoLink));
    flow.reset();
    busy = false;  // a new screen starts idle
    http.release(200, kPlaylistToRoot);
    EXPECT_TRUE(run->done);
    EXPECT_TRUE(feedback.reports.empty());
    EXPECT_FALSE(busy);
}

TEST_F(ImportFlowTest, ThePromptStartsTheImportAndACancelEndsIt) {
    auto flow = makeFlow();
    prompts.prompts = {std::nullopt, QString()};
    korvanta::testing::start(flow->askAndImport());
    korvanta::testing::start(flow->askAndImport());
    EXPECT_TRUE(chooser.shownTargets.empty());

    prompts.prompts = {kVideoLink};
    korvanta::testing::start(flow->askAndImport());
    EXPECT_EQ(chooser.shownTargets.size(), 1u);

    // A link with spaces is refused at once, before any sheet.
    chooser.shownTargets.clear();
    prompts.prompts = {QStringLiteral("https://youtu.be/abc and more")};
    korvanta::testing::start(flow->askAndImport());
    EXPECT_TRUE(chooser.shownTargets.empty());
    EXPECT_TRUE(http.requests().empty());
    ASSERT_EQ(feedback.reports.size(), 1u);
    EXPECT_EQ(feedback.reports[0].message,
              QStringLiteral("That link has spaces in it. Paste the link alone and try again."));
    EXPECT_EQ(feedback.reports[0].tone, AppToast::error);

    // Busy with something else: the entry point does nothing.
    busy = true;
    prompts.prompts = {kVideoLink};
    flow->openImportDialog();
    EXPECT_EQ(prompts.prompts.size(), 1u);
}

// --- sync ---------------------------------------------------------------------------

class SyncFlowTest : public ::testing::Test {
protected:
    SyncFlowTest() {
        auto lib = std::make_shared<protocol::Library>();
        lib->userId = "ann";
        auto mix = folder("mix", "Mix");
        mix.lockedSource = protocol::FolderLockedSource::spotify;
        mix.syncState = protocol::FolderSyncState::ok;
        mix.syncedAt = clock.epochMs();
        auto fresh = folder("fresh", "fresh picks");
        fresh.lockedSource = protocol::FolderLockedSource::spotify;
        lib->folders = {mix, fresh, folder("plain", "Plain")};
        own = lib;
    }

    std::unique_ptr<LibrarySyncFlow> makeFlow() {
        LibrarySyncInputs in;
        in.verbs = std::make_shared<ApiLibraryCommands>([this]() -> std::optional<LibraryApi> {
            return LibraryApi(RestContext{&http, "http://h:1", "ann", QString("tok")});
        });
        in.ownLibrary = {nullptr, [this] { return own; }};
        in.shown = [this] { return shown ? shown : own; };
        in.shownIsOwn = [this] { return !shown; };
        LibraryFlowSeam seam{[this] { return busy; },
                             [this](QString label) {
                                 busy = true;
                                 busyLabel = label;
                             },
                             [this] {
                                 busy = false;
                                 busyLabel.clear();
                             },
                             [](QString) {}};
        return std::make_unique<LibrarySyncFlow>(in, &clock, feedback, seam);
    }

    int syncs(const char* id) const {
        int n = 0;
        for (const auto& r : http.requests())
            n += r.url.path() == QStringLiteral("/api/folders/%1/sync").arg(id);
        return n;
    }

    korvanta::testing::FakeClock clock;
    korvanta::testing::FakeHttpTransport http;
    std::shared_ptr<const protocol::Library> own;
    std::shared_ptr<const protocol::Library> shown;
    testing::RecordingFeedback feedback;
    bool busy = false;
    QString busyLabel;
};

TEST_F(SyncFlowTest, OpeningSyncsAnOldFolderOncePerScreenLife) {
    http.always("POST", "/api/folders/mix/sync", 200, R"({"state":"ok"})");
    auto flow = makeFlow();
    clock.advance(kSyncOnOpenAgeMs);
    flow->maybeSyncOnOpen("mix");
    EXPECT_EQ(syncs("mix"), 0);
    clock.advance(1);
    flow->maybeSyncOnOpen("mix");
    flow->maybeSyncOnOpen("mix");
    EXPECT_EQ(syncs("mix"), 1);
    flow->maybeSyncOnOpen("plain");
    EXPECT_EQ(syncs("plain"), 0);
    EXPECT_FALSE(busy);
    EXPECT_TRUE(feedback.reports.empty());
}

TEST_F(SyncFlowTest, AFailedBackgroundSyncIsTriedAgainOnTheNextOpen) {
    auto flow = makeFlow();
    http.reply(500, "down");
    flow->maybeSyncOnOpen("fresh");  // never synced: due
    EXPECT_EQ(syncs("fresh"), 1);
    EXPECT_TRUE(feedback.reports.empty());
    http.reply(200, R"({"state":"ok"})");
    flow->maybeSyncOnOpen("fresh");
    flow->maybeSyncOnOpen("fresh");
    EXPECT_EQ(syncs("fresh"), 2);
}

TEST_F(SyncFlowTest, AMembersFolderIsNeverSyncedOnOpen) {
    auto member = std::make_shared<protocol::Library>(*own);
    member->userId = "ben";
    for (auto& f : member->folders) f.id = "ben-" + f.id;
    shown = member;
    auto flow = makeFlow();
    flow->maybeSyncOnOpen("ben-fresh");
    EXPECT_TRUE(http.requests().empty());
}

TEST_F(SyncFlowTest, SyncNowSaysWhatHappened) {
    const struct {
        int status;
        QByteArray body;
        const char* message;
    } cases[] = {
        {200, R"({"state":"ok"})", ""},
        {200, R"({"state":"unavailable","changed":false})",
         "This playlist is no longer available on Spotify — kept the last synced songs."},
        {500, "down", "Couldn't sync \"fresh picks\" with Spotify."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        feedback.reports.clear();
        auto flow = makeFlow();
        http.holdNext();
        auto run = korvanta::testing::start(flow->syncFolder("fresh"));
        EXPECT_TRUE(busy);
        EXPECT_EQ(busyLabel, QStringLiteral("Syncing \"fresh picks\" with Spotify…"));
        http.release(c.status, c.body);
        EXPECT_TRUE(run->done);
        EXPECT_FALSE(busy);
        if (*c.message) {
            ASSERT_EQ(feedback.reports.size(), 1u);
            EXPECT_EQ(feedback.reports[0].message, QString::fromUtf8(c.message));
            EXPECT_EQ(feedback.reports[0].tone, AppToast::error);
        } else {
            EXPECT_TRUE(feedback.reports.empty());
        }
        // Synced by hand: an open in the same screen life does not sync again.
        const int before = syncs("fresh");
        flow->maybeSyncOnOpen("fresh");
        EXPECT_EQ(syncs("fresh"), before + (c.status == 200 ? 0 : 1));
    }
}

TEST_F(SyncFlowTest, AMembersSyncedFolderIsNotSyncedByHand) {
    // A sync names no owner: from a member's library it would fail, or
    // reach one's own folder of the same id.
    shown = own;
    auto flow = makeFlow();
    auto run = korvanta::testing::start(flow->syncFolder("fresh"));
    EXPECT_TRUE(run->done);
    EXPECT_TRUE(http.requests().empty());
    EXPECT_FALSE(busy);
}

TEST_F(SyncFlowTest, TheSyncedTabListsByNameWithStatus) {
    auto flow = makeFlow();
    clock.advance(2 * 3'600'000);
    flow->refresh();
    const auto& rows = flow->folders()->rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, QStringLiteral("fresh picks"));
    EXPECT_EQ(rows[0].status, QStringLiteral("Synced with Spotify"));
    EXPECT_EQ(rows[1].name, QStringLiteral("Mix"));
    EXPECT_EQ(rows[1].status, QStringLiteral("Synced 2h ago"));

    // A state pushed by the server changes that row in place.
    auto next = std::make_shared<protocol::Library>(*own);
    next->folders[0].syncState = protocol::FolderSyncState::error;
    own = next;
    QSignalSpy resets(flow->folders(), &QAbstractItemModel::modelReset);
    QSignalSpy changes(flow->folders(), &QAbstractItemModel::dataChanged);
    flow->refresh();
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(flow->folders()->rows()[1].status, QStringLiteral("Sync failed — tap ⋯ to retry"));
    EXPECT_TRUE(flow->folders()->rows()[1].fault);
}

TEST_F(SyncFlowTest, TheSyncedTimesMoveOnWithTheClock) {
    auto flow = makeFlow();
    EXPECT_EQ(flow->folders()->rows()[1].status, QStringLiteral("Synced just now"));
    clock.advance(5 * 60'000);
    EXPECT_EQ(flow->folders()->rows()[1].status, QStringLiteral("Synced 5m ago"));
    // Without synced folders nothing ticks.
    own = std::make_shared<protocol::Library>();
    flow->refresh();
    EXPECT_TRUE(flow->folders()->rows().empty());
    clock.advance(60'000);
    EXPECT_TRUE(flow->folders()->rows().empty());
}

// --- on the screen -------------------------------------------------------------------

TEST_F(SyncFlowTest, TheScreenSyncsWhatItOpensAndWhatItsMenuAsks) {
    ValueNotifier<testing::ViewedValue> viewed;
    viewed.set(testing::viewedLibrary(own, "ann", "ann", true, true));
    LibraryScreenInputs in;
    in.viewed = {&viewed, [&viewed] { return viewed.value(); }};
    in.userId = {nullptr, [] { return QStringLiteral("ann"); }};
    in.ownLibrary = {nullptr, [this] { return own; }};
    in.api = [this]() -> std::optional<LibraryApi> {
        return LibraryApi(RestContext{&http, "http://h:1", "ann", QString("tok")});
    };
    testing::RecordingRoomCommands commands;
    testing::ScriptedDialogs dialogs;
    LibraryScreenTools tools{commands, dialogs, feedback};
    tools.clock = &clock;
    LibraryScreenController screen(in, tools);
    http.always("POST", "/api/folders/fresh/sync", 200, R"({"state":"ok"})");
    http.always("POST", "/api/folders/mix/sync", 200, R"({"state":"ok"})");

    // Opening the never-synced folder syncs it once; the fresh one not.
    screen.navigation()->openFolder("fresh");
    screen.navigation()->openRoot();
    screen.navigation()->openFolder("fresh");
    screen.navigation()->openFolder("mix");
    EXPECT_EQ(syncs("fresh"), 1);
    EXPECT_EQ(syncs("mix"), 0);

    // The folder menu's "Sync now" syncs even a fresh folder, with its label.
    http.holdNext();
    screen.prepareFolderMenu("mix");
    screen.chooseMenuEntry("sync_now");
    EXPECT_TRUE(screen.busy());
    EXPECT_EQ(screen.busyLabel(), QStringLiteral("Syncing \"Mix\" with Spotify…"));
    http.release(200, R"({"state":"ok"})");
    EXPECT_FALSE(screen.busy());
    EXPECT_TRUE(screen.busyLabel().isEmpty());
    EXPECT_EQ(syncs("mix"), 1);
}

}  // namespace
}  // namespace korvanta::library
