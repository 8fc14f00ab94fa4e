#include "screens/library/library_import_flow.h"
#include "fake_clock.h"
#include "import_fakes.h"
#include "library_builders.h"
#include "library_fakes.h"
#include "library_values.h"
#include "platform/memory_key_value_store.h"
#include "protocol/api_errors.h"
#include "run_task.h"
#include "screens/library/library_screen_controller.h"
#include "services/links/pending_links.h"

#include <gtest/gtest.h>
#include <QSignalSpy>

#include <algorithm>
#include <deque>

namespace korvanta::library {
namespace {

using testing::folder;

const QString kPlaylistLink = QStringLiteral("https://open.spotify.com/playlist/p1");
const QString kVideoLink = QStringLiteral("https://youtu.be/abc");

std::exception_ptr refusal(auto error) {
    return std::make_exception_ptr(std::move(error));
}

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
        in.verbs = verbs;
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

    std::vector<std::string> imports() const {
        std::vector<std::string> made;
        for (const auto& call : verbs->calls) {
            if (call.starts_with("importFromUrl ")) made.push_back(call);
        }
        return made;
    }

    std::shared_ptr<testing::RecordingLibraryCommands> verbs =
        std::make_shared<testing::RecordingLibraryCommands>();
    ValueNotifier<int> apiChanges{0};
    std::shared_ptr<const protocol::Room> room;
    std::shared_ptr<const protocol::Library> own;
    std::optional<std::string> openFolder;
    MemoryKeyValueStore store;
    AppLibraryViewCommands view;
    LastImportFolder lastFolder{store};
    PendingImportUrlNotifier pending;
    testing::ScriptedDialogs prompts;
    testing::ScriptedImportDialogs chooser;
    testing::RecordingFeedback feedback;
    bool busy = false;
    QString busyLabel;
    std::optional<QString> banner;
    int linkRequests = 0;
};

// Each answer to an import ends in its own place: a sentence, the page that
// links the account, a sentence in the error tone, or the screen's banner.
TEST_F(ImportFlowTest, EachReplyEndsInItsOwnPlace) {
    const struct {
        const char* name;
        std::exception_ptr failure;  // none: an empty playlist lands in the root
        const char* message;         // "" when nothing is reported
        AppToast tone;
        bool linkPage;
        const char* banner;  // "" when none shows
    } cases[] = {
        {"imported", nullptr, "Imported 0 tracks into \"(root)\".", AppToast::info, false, ""},
        {"account not linked",
         refusal(UnlinkedPlatformException("spotify", "Link your Spotify account first.")), "",
         AppToast::info, true, ""},
        {"not set up on the server",
         refusal(PlatformNotConfiguredException("Spotify", "Spotify is not set up on this server.")),
         "Spotify is not configured on the server.", AppToast::error, false, ""},
        {"link refused", refusal(ImportRejectedException("That link can't be imported.")),
         "That link can't be imported.", AppToast::error, false, ""},
        {"server failure", refusal(ApiException("POST /api/import-url", 500, "database on fire")), "",
         AppToast::info, false, "Something went wrong on the server. Please try again."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        feedback.reports.clear();
        verbs->calls.clear();
        linkRequests = 0;
        banner.reset();
        auto flow = makeFlow();
        chooser.targets = {ImportTargetChoice::library};
        chooser.folders = {PickResult{}};
        if (c.failure) verbs->fail("importFromUrl", c.failure);
        verbs->holdNext();

        auto run = korvanta::testing::start(flow->importFromUrl(kVideoLink));
        EXPECT_EQ(verbs->calls,
                  (std::vector<std::string>{"importFromUrl own folder=- https://youtu.be/abc once"}));
        EXPECT_TRUE(busy);
        EXPECT_EQ(busyLabel, QStringLiteral("Importing…"));
        verbs->release();

        EXPECT_TRUE(run->done);
        EXPECT_FALSE(busy);
        EXPECT_TRUE(busyLabel.isEmpty());
        EXPECT_EQ(linkRequests, c.linkPage ? 1 : 0);
        EXPECT_EQ(banner.value_or(QString()), QString::fromUtf8(c.banner));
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
    verbs->answer<ImportResult>("importFromUrl", ImportedPlaylist{std::nullopt, {}, 2, true});
    korvanta::testing::start(flow->importFromUrl(kPlaylistLink));
    EXPECT_EQ(chooser.modeAsked, 0);
    EXPECT_EQ(
        imports(),
        (std::vector<std::string>{"importFromUrl own queue=r1 https://open.spotify.com/playlist/p1 once"}));
    EXPECT_EQ(feedback.reports.back().message, QStringLiteral("Queued 0 tracks (2 unavailable)."));

    // Into the library, cancelled: nothing sent, nothing busy.
    chooser.targets = {ImportTargetChoice::library};
    chooser.folders = {PickResult{"salsa"}};
    korvanta::testing::start(flow->importFromUrl(kPlaylistLink));
    EXPECT_EQ(chooser.modeAsked, 1);
    EXPECT_EQ(imports().size(), 1u);
    EXPECT_FALSE(busy);

    // Kept in sync: the server is told, and the sentence says so.
    chooser.targets = {ImportTargetChoice::library};
    chooser.folders = {PickResult{"salsa"}};
    chooser.modes = {true};
    verbs->answer<ImportResult>("importFromUrl", ImportedPlaylist{folder("f9", "Mix"), {}, 0, false});
    korvanta::testing::start(flow->importFromUrl(kPlaylistLink));
    ASSERT_EQ(imports().size(), 2u);
    EXPECT_EQ(imports()[1], "importFromUrl own folder=salsa https://open.spotify.com/playlist/p1 sync");
    EXPECT_EQ(feedback.reports.back().message,
              QStringLiteral("Synced 0 tracks into \"Mix\" — kept in sync with Spotify."));

    // A video link into the library does not ask either.
    chooser.targets = {ImportTargetChoice::library};
    chooser.folders = {PickResult{}};
    korvanta::testing::start(flow->importFromUrl(kVideoLink));
    EXPECT_EQ(chooser.modeAsked, 2);
    ASSERT_EQ(imports().size(), 3u);
    EXPECT_EQ(imports()[2], "importFromUrl own folder=- https://youtu.be/abc once");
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
    verbs->signedIn = false;
    pending.set(kVideoLink);
    auto flow = makeFlow();

    // Not mounted yet, then mounted without a client: it waits.
    pending.set(kVideoLink);
    flow->setMounted(true);
    EXPECT_EQ(pending.value(), std::optional<QString>(kVideoLink));
    EXPECT_TRUE(imports().empty());

    // A sign-in: cleared first, imported once.
    verbs->signedIn = true;
    verbs->holdNext();
    apiChanges.set(1);
    EXPECT_EQ(pending.value(), std::nullopt);
    EXPECT_EQ(imports(), (std::vector<std::string>{"importFromUrl own folder=- https://youtu.be/abc once"}));

    // Another link while the first one is being imported waits.
    pending.set(QStringLiteral("https://youtu.be/second"));
    EXPECT_EQ(imports().size(), 1u);
    verbs->release();
    EXPECT_FALSE(busy);
    EXPECT_TRUE(pending.value().has_value());
    apiChanges.set(2);
    ASSERT_EQ(imports().size(), 2u);
    EXPECT_EQ(imports()[1], "importFromUrl own folder=- https://youtu.be/second once");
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
    EXPECT_TRUE(imports().empty());

    // Back in view: taken at once, and only once.
    flow->setActive(true);
    EXPECT_EQ(pending.value(), std::nullopt);
    EXPECT_EQ(imports().size(), 1u);
    flow->setActive(true);
    EXPECT_EQ(imports().size(), 1u);
}

// The screen goes (its room closed, the library page left) while the
// import is out: its busy pill goes with it, but what the server answered
// is still said, once, where the user is.
TEST_F(ImportFlowTest, AScreenClosedDuringTheImportStillHearsItsAnswerOnce) {
    auto flow = makeFlow();
    chooser.targets = {ImportTargetChoice::library};
    chooser.folders = {PickResult{}};
    verbs->holdNext();
    auto run = korvanta::testing::start(flow->importFromUrl(kVideoLink));
    flow.reset();
    busy = false;  // a new screen starts idle
    verbs->release();
    EXPECT_TRUE(run->done);
    ASSERT_EQ(feedback.reports.size(), 1u);
    EXPECT_EQ(feedback.reports[0].tone, AppToast::info);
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
    EXPECT_TRUE(verbs->calls.empty());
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
        in.verbs = verbs;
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

    // How often one's own folder `id` was synced.
    int syncs(const std::string& id) const {
        return static_cast<int>(
            std::count(verbs->calls.begin(), verbs->calls.end(), "syncOwnFolder own " + id));
    }

    korvanta::testing::FakeClock clock;
    std::shared_ptr<testing::RecordingLibraryCommands> verbs =
        std::make_shared<testing::RecordingLibraryCommands>();
    std::shared_ptr<const protocol::Library> own;
    std::shared_ptr<const protocol::Library> shown;
    testing::RecordingFeedback feedback;
    bool busy = false;
    QString busyLabel;
};

TEST_F(SyncFlowTest, OpeningSyncsAnOldFolderOncePerScreenLife) {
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
    verbs->refuse("syncOwnFolder");
    flow->maybeSyncOnOpen("fresh");  // never synced: due
    EXPECT_EQ(syncs("fresh"), 1);
    EXPECT_TRUE(feedback.reports.empty());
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
    EXPECT_TRUE(verbs->calls.empty());
}

TEST_F(SyncFlowTest, SyncNowSaysWhatHappened) {
    const struct {
        std::optional<std::string> state;  // none: the server refuses
        const char* message;
    } cases[] = {
        {"ok", ""},
        {"unavailable", "This playlist is no longer available on Spotify — kept the last synced songs."},
        {std::nullopt, "Couldn't sync \"fresh picks\" with Spotify."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        feedback.reports.clear();
        auto flow = makeFlow();
        if (c.state)
            verbs->answer("syncOwnFolder", FolderSyncResult{*c.state});
        else
            verbs->refuse("syncOwnFolder");
        verbs->holdNext();
        const int asked = syncs("fresh");
        auto run = korvanta::testing::start(flow->syncFolder("fresh"));
        EXPECT_EQ(syncs("fresh"), asked + 1);
        EXPECT_TRUE(busy);
        EXPECT_EQ(busyLabel, QStringLiteral("Syncing \"fresh picks\" with Spotify…"));
        verbs->release();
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
        EXPECT_EQ(syncs("fresh"), before + (c.state ? 0 : 1));
    }
}

TEST_F(SyncFlowTest, AMembersSyncedFolderIsNotSyncedByHand) {
    // A sync names no owner: from a member's library it would fail, or
    // reach one's own folder of the same id.
    shown = own;
    auto flow = makeFlow();
    auto run = korvanta::testing::start(flow->syncFolder("fresh"));
    EXPECT_TRUE(run->done);
    EXPECT_TRUE(verbs->calls.empty());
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
    testing::RecordingRoomCommands commands;
    testing::ScriptedDialogs dialogs;
    LibraryScreenTools tools{commands, dialogs, feedback};
    tools.clock = &clock;
    tools.libraryCommands = verbs.get();
    LibraryScreenController screen(in, tools);

    // Opening the never-synced folder syncs it once; the fresh one not.
    screen.navigation()->openFolder("fresh");
    screen.navigation()->openRoot();
    screen.navigation()->openFolder("fresh");
    screen.navigation()->openFolder("mix");
    EXPECT_EQ(syncs("fresh"), 1);
    EXPECT_EQ(syncs("mix"), 0);

    // The folder menu's "Sync now" syncs even a fresh folder, with its label.
    verbs->holdNext();
    screen.prepareFolderMenu("mix");
    screen.chooseMenuEntry("sync_now");
    EXPECT_TRUE(screen.busy());
    EXPECT_EQ(screen.busyLabel(), QStringLiteral("Syncing \"Mix\" with Spotify…"));
    verbs->release();
    EXPECT_FALSE(screen.busy());
    EXPECT_TRUE(screen.busyLabel().isEmpty());
    EXPECT_EQ(syncs("mix"), 1);
}

}  // namespace
}  // namespace korvanta::library
