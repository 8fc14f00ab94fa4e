#include "import_fakes.h"
#include "library_end_to_end.h"
#include "screens/library/library_screen_controller.h"
#include "services/links/pending_links.h"
#include "wait_until.h"

#include <gtest/gtest.h>

namespace korvanta::library {
namespace {

using korvanta::testing::waitUntil;

// The import's sheets, answered from scripts; they outlive the screen.
struct ScriptedSheets {
    testing::ScriptedImportDialogs sheets;
    int linkPages = 0;
};

// One signed-in device with a library screen wired as the app wires it,
// its dialogs and sheets answered from scripts.
struct Device : ScriptedSheets, testing::LibraryDevice {
    void openScreen() {
        auto& a = app();
        LibraryScreenInputs in = testing::sessionInputs(a);
        in.ownLibrary = {&a.library(), [&a] { return a.library().value(); }};
        in.pendingImport = watchValue(a.pendingImportUrl());
        view.mounted = &a.libraryMounted();
        view.pendingImport = &a.pendingImportUrl();
        view.importFolders = &a.lastImportFolder();
        LibraryScreenTools tools{a.roomCommands(), dialogs, feedback, &view};
        tools.clock = &a.clock();
        tools.apiChanges = &a.apis().library;
        tools.importDialogs = &sheets;
        screen = std::make_unique<LibraryScreenController>(in, tools);
        QObject::connect(screen->importFlow(), &LibraryImportFlow::linkAccountRequested,
                         [this] { ++linkPages; });
        screen->attach();
    }
    QStringList messages() const {
        QStringList out;
        for (const auto& r : feedback.reports) out << r.message;
        return out;
    }
};

class ImportEndToEndTest : public testing::LibraryServerTest {
protected:
    std::unique_ptr<Device> connect(const QString& name, bool openScreen = true) {
        auto d = std::make_unique<Device>();
        d->client = signIn(name);
        if (openScreen) d->openScreen();
        return d;
    }
    int importRequests() const {
        int n = 0;
        for (const auto& r : server.receivedRequests())
            n += r.method == "POST" && r.path == "/api/import-url";
        return n;
    }
};

TEST_F(ImportEndToEndTest, EachReplyOfTheServerEndsWhereItShould) {
    auto ann = connect("ann");
    rest.setSpotifyPlaylist("p1", "Bachata hits", {"Uno", "", "Dos"});
    const struct {
        const char* name;
        std::function<void()> arrange;
        QString link;
        std::optional<bool> keepInSync;
        QString message;  // empty: none
        int linkPages;
        bool banner;
    } cases[] = {
        {"imported", [] {}, "https://youtu.be/abc", std::nullopt, "Imported \"Video abc\".", 0, false},
        {"already there", [] {}, "https://youtu.be/abc", std::nullopt,
         "\"Video abc\" was already in your library.", 0, false},
        {"refused", [] {}, "https://example.com/x", std::nullopt, "That link can't be imported.", 0, false},
        {"not configured", [] {}, "https://open.spotify.com/track/t1", std::nullopt,
         "spotify is not configured on the server.", 0, false},
        {"not linked", [&] { rest.setPlatformConfigured("spotify", true); },
         "https://open.spotify.com/track/t1", std::nullopt, "", 1, false},
        {"kept in sync",
         [&] {
             rest.linkAccount(QString::fromStdString(ann->app().connection().state().user->id), "spotify");
         },
         "https://open.spotify.com/playlist/p1", true,
         "Synced 2 tracks into \"Bachata hits\" — kept in sync with Spotify.", 0, false},
        {"server error",
         [&] { server.scriptReply("POST", "/api/import-url", 500, R"({"message":"disk full"})"); },
         "https://youtu.be/def", std::nullopt, "", 0, true},
    };
    int sent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        ann->feedback.reports.clear();
        ann->screen->dismissError();
        ann->sheets.targets = {ImportTargetChoice::library};
        ann->sheets.folders = {PickResult{}};
        if (c.keepInSync) ann->sheets.modes = {*c.keepInSync};
        korvanta::testing::start(ann->screen->importFlow()->importFromUrl(c.link));
        ++sent;
        ASSERT_TRUE(waitUntil([&] { return importRequests() == sent && !ann->screen->busy(); }));
        EXPECT_EQ(ann->messages(), c.message.isEmpty() ? QStringList{} : QStringList{c.message});
        EXPECT_EQ(ann->linkPages, c.linkPages);
        EXPECT_EQ(ann->screen->errorMessage().isEmpty(), !c.banner);
        ann->linkPages = 0;
    }

    // The synced folder arrived with the library push and syncs on demand.
    ASSERT_TRUE(waitUntil([&] { return ann->screen->syncFlow()->folders()->count() == 1; }));
    const QString folderId = ann->screen->syncFlow()->folders()->rows()[0].id;
    rest.removeSpotifyPlaylist("p1");
    ann->screen->syncFlow()->syncNow(folderId);
    ASSERT_TRUE(waitUntil([&] { return !ann->screen->busy() && !ann->feedback.reports.empty(); }));
    EXPECT_EQ(ann->messages(),
              QStringList{"This playlist is no longer available on Spotify — kept the last synced songs."});
    EXPECT_TRUE(waitUntil([&] {
        const auto& rows = ann->screen->syncFlow()->folders()->rows();
        return !rows.empty() && rows[0].status == QStringLiteral("No longer on Spotify");
    }));
}

TEST_F(ImportEndToEndTest, APendingLinkIsImportedOnceByTheMountedScreen) {
    auto ann = connect("ann", false);
    ann->app().pendingImportUrl().set(QStringLiteral("https://youtu.be/shared"));
    ann->sheets.targets = {ImportTargetChoice::library, ImportTargetChoice::library};
    ann->sheets.folders = {PickResult{}, PickResult{}};
    ann->openScreen();
    EXPECT_EQ(ann->app().pendingImportUrl().value(), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return !ann->feedback.reports.empty() && !ann->screen->busy(); }));
    EXPECT_EQ(ann->messages(), QStringList{"Imported \"Video shared\"."});
    EXPECT_EQ(importRequests(), 1);
    // A second screen life with nothing pending sends nothing.
    ann->openScreen();
    QCoreApplication::processEvents();
    EXPECT_EQ(importRequests(), 1);
}

}  // namespace
}  // namespace korvanta::library
