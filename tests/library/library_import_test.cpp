#include "screens/library/library_import.h"
#include "library_builders.h"
#include "protocol/api_errors.h"
#include "services/http/rest_conventions.h"

#include <gtest/gtest.h>

namespace korvanta::library {
namespace {

using testing::folder;
using testing::track;

TEST(ImportLinks, OnlySpotifyPlaylistsAreToldApart) {
    const struct {
        const char* link;
        bool playlist;
    } cases[] = {
        {"https://open.spotify.com/playlist/37i9dQZF1DX0XUsuxWHRQd", true},
        {"  HTTPS://OPEN.SPOTIFY.COM/PLAYLIST/abc  ", true},
        {"see https://open.spotify.com/playlist/abc?si=1 now", true},
        {"spotify:playlist:37i9dQZF1DX0XUsuxWHRQd", true},
        {"Spotify:Playlist:abc", true},
        {"  spotify:playlist:abc", true},
        {"https://open.spotify.com/track/4uLU6hMCjMI75M1A2tKUQC", false},
        {"spotify:track:4uLU6hMCjMI75M1A2tKUQC", false},
        {"x spotify:playlist:abc", false},
        {"https://open.spotify.com/album/abc", false},
        {"https://www.youtube.com/playlist?list=PL1", false},
        {"https://music.apple.com/us/playlist/pl.1", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isSpotifyPlaylistUrl(QString::fromUtf8(c.link)), c.playlist) << c.link;
}

ImportedPlaylist playlist(int tracks, std::int64_t skipped, bool toQueue,
                          std::optional<std::string> folderName) {
    ImportedPlaylist p;
    for (int i = 0; i < tracks; ++i) p.tracks.push_back(track({.id = "t" + std::to_string(i), .title = "T"}));
    p.skipped = skipped;
    p.toQueue = toQueue;
    if (folderName) p.folder = folder("f1", *folderName);
    return p;
}

TEST(ImportLinks, ALinkWithSpacesIsToldApartBeforeAnySheet) {
    EXPECT_EQ(linkProblem(QStringLiteral("  https://youtu.be/abc\n")), std::nullopt);
    EXPECT_EQ(linkProblem(QStringLiteral("spotify:playlist:37i9")), std::nullopt);
    for (const char* bad :
         {"https://youtu.be/abc https://youtu.be/def", "https://open.spotify.com/ playlist/x", "tab\there"})
        EXPECT_NE(linkProblem(QString::fromUtf8(bad)), std::nullopt) << bad;
    EXPECT_NE(linkProblem(QStringLiteral("   ")), std::nullopt);
}

TEST(ImportLinks, EachResultIsOneSentence) {
    const auto night = track({.id = "t1", .title = "Night"});
    const struct {
        ImportResult result;
        bool keptInSync;
        const char* message;
    } cases[] = {
        // The duplicate flag wins over the queue.
        {ImportedTrack{night, true, true}, false, "\"Night\" was already in your library."},
        {ImportedTrack{night, false, true}, false, "Queued \"Night\"."},
        {ImportedTrack{night, false, false}, false, "Imported \"Night\"."},
        {playlist(3, 0, true, std::nullopt), false, "Queued 3 tracks."},
        {playlist(3, 2, true, std::nullopt), false, "Queued 3 tracks (2 unavailable)."},
        {playlist(3, 2, false, "Rumba"), true, "Synced 3 tracks into \"Rumba\" — kept in sync with Spotify."},
        {playlist(4, 0, false, "Rumba"), false, "Imported 4 tracks into \"Rumba\"."},
        {playlist(4, 1, false, "Rumba"), false, "Imported 4 tracks into \"Rumba\" (skipped 1)."},
        {playlist(1, 0, false, std::nullopt), false, "Imported 1 tracks into \"(root)\"."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(importResultMessage(c.result, c.keptInSync), QString::fromUtf8(c.message)) << c.message;
}

TEST(ImportLinks, EachRefusalLeadsWhereItShould) {
    using Kind = ImportFailure::Kind;
    const struct {
        std::exception_ptr error;
        ImportFailure expected;
    } cases[] = {
        {std::make_exception_ptr(UnlinkedPlatformException("spotify", "Link your Spotify account first.")),
         {Kind::linkAccount, {}}},
        {std::make_exception_ptr(PlatformNotConfiguredException("Spotify", "not set up")),
         {Kind::message, "Spotify is not configured on the server."}},
        {std::make_exception_ptr(ImportRejectedException("That link can't be imported.")),
         {Kind::message, "That link can't be imported."}},
        {std::make_exception_ptr(ImportRejectedException()), {Kind::message, "Import rejected."}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(importFailure(c.error), c.expected) << c.expected.text.toStdString();

    // Anything else is the banner's, in the app's usual words.
    const auto other = importFailure(std::make_exception_ptr(std::runtime_error("socket closed")));
    EXPECT_EQ(other.kind, Kind::banner);
    EXPECT_FALSE(other.text.isEmpty());
}

TEST(SyncedFolders, RelativeTimeAtItsBoundaries) {
    const std::int64_t now = 1'800'000'000'000;
    const struct {
        std::int64_t elapsed;
        const char* text;
    } cases[] = {
        {-5'000, "just now"},    {0, "just now"},        {59'999, "just now"},
        {60'000, "1m ago"},      {3'599'999, "59m ago"}, {3'600'000, "1h ago"},
        {86'399'999, "23h ago"}, {86'400'000, "1d ago"}, {3 * 86'400'000LL + 5, "3d ago"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(relativeSyncTime(now, now - c.elapsed), QString::fromUtf8(c.text)) << c.elapsed;
}

protocol::Folder synced(std::string id, std::string name, std::optional<protocol::FolderSyncState> state,
                        std::optional<std::int64_t> syncedAt) {
    auto f = folder(std::move(id), std::move(name));
    f.lockedSource = protocol::FolderLockedSource::spotify;
    f.syncState = state;
    f.syncedAt = syncedAt;
    return f;
}

TEST(SyncedFolders, StatusLines) {
    using S = protocol::FolderSyncState;
    const std::int64_t now = 1'800'000'000'000;
    const struct {
        protocol::Folder folder;
        const char* status;
        bool fault;
    } cases[] = {
        {synced("a", "A", S::syncing, now - 90'000'000), "Syncing with Spotify…", false},
        {synced("a", "A", S::error, now), "Sync failed — tap ⋯ to retry", true},
        {synced("a", "A", S::unavailable, std::nullopt), "No longer on Spotify", true},
        {synced("a", "A", S::ok, std::nullopt), "Synced with Spotify", false},
        {synced("a", "A", std::nullopt, std::nullopt), "Synced with Spotify", false},
        {synced("a", "A", S::ok, now - 7'200'000), "Synced 2h ago", false},
        {synced("a", "A", std::nullopt, now - 1'000), "Synced just now", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lockedFolderStatus(c.folder, now), QString::fromUtf8(c.status)) << c.status;
        EXPECT_EQ(lockedFolderStatusIsFault(c.folder), c.fault) << c.status;
    }
}

TEST(SyncedFolders, ListedByLowerCasedNameWithoutOrdinaryFolders) {
    protocol::Library lib;
    lib.folders = {synced("1", "salsa", std::nullopt, std::nullopt), folder("2", "Archive"),
                   synced("3", "Bachata", std::nullopt, std::nullopt),
                   synced("4", "ZOUK", std::nullopt, std::nullopt),
                   synced("5", "_mix", std::nullopt, std::nullopt)};
    std::vector<std::string> names;
    for (const auto* f : syncedFolders(lib)) names.push_back(f->name);
    // In their own case "Bachata" and "ZOUK" would come before "_mix" and
    // "salsa" after it: the lower-cased names decide.
    EXPECT_EQ(names, (std::vector<std::string>{"_mix", "Bachata", "salsa", "ZOUK"}));
}

TEST(SyncedFolders, SyncOnOpenOnlyWhenDue) {
    using S = protocol::FolderSyncState;
    const std::int64_t now = 1'800'000'000'000;
    const auto ordinary = folder("o", "Ordinary");
    const auto thirtyMinutes = synced("a", "A", S::ok, now - kSyncOnOpenAgeMs);
    const auto justOver = synced("a", "A", S::ok, now - kSyncOnOpenAgeMs - 1);
    const auto never = synced("a", "A", std::nullopt, std::nullopt);
    const auto syncing = synced("a", "A", S::syncing, std::nullopt);
    const auto failed = synced("a", "A", S::error, now - kSyncOnOpenAgeMs - 1);
    const struct {
        const protocol::Folder* folder;
        std::set<std::string> already;
        bool due;
        const char* why;
    } cases[] = {
        {nullptr, {}, false, "not in the own library"},
        {&ordinary, {}, false, "not synced with a playlist"},
        {&thirtyMinutes, {}, false, "thirty minutes exactly"},
        {&justOver, {}, true, "thirty minutes and a millisecond"},
        {&justOver, {"a"}, false, "synced on open already"},
        {&never, {}, true, "never synced"},
        {&syncing, {}, false, "syncing now"},
        {&failed, {}, true, "last sync failed"},
    };
    for (const auto& c : cases) EXPECT_EQ(syncOnOpenDue(c.folder, c.already, now), c.due) << c.why;
}

TEST(ImportChooser, QueueNeedsARoom) {
    EXPECT_EQ(queueTile(nullptr), (QueueTile{false, "Join a room first."}));
    protocol::Room room;
    room.id = "r1";
    room.name = "Friday social";
    EXPECT_EQ(queueTile(&room),
              (QueueTile{true, "Play it now in \"Friday social\". Won't add to your library."}));
    room.name.clear();
    EXPECT_EQ(queueTile(&room).subtitle,
              QStringLiteral("Play it now in \"this room\". Won't add to your library."));
}

TEST(ImportChooser, FirstSelectionSkipsFoldersThatAreGone) {
    const std::vector<protocol::Folder> folders = {folder("salsa", "Salsa"), folder("waltz", "Waltz")};
    const struct {
        std::optional<QString> remembered;
        std::optional<std::string> open;
        std::optional<std::string> initial;
    } cases[] = {
        {QString("salsa"), "waltz", "salsa"},
        {QString("gone"), "waltz", "waltz"},
        {QString(""), "waltz", "waltz"},
        {std::nullopt, "waltz", "waltz"},
        {QString("gone"), "also-gone", std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(initialImportFolder(folders, c.remembered, c.open), c.initial)
            << c.remembered.value_or("-").toStdString() << " " << c.open.value_or("-");
}

std::vector<std::string> shown(const ImportFolderTree& tree) {
    std::vector<std::string> rows;
    for (const auto& row : tree.visibleRows())
        rows.push_back(std::string(static_cast<std::size_t>(row.depth) * 2, ' ') + row.folder->name +
                       (row.expanded ? " v" : ""));
    return rows;
}

TEST(ImportChooser, FolderSheetOpensDownToTheSelection) {
    const std::vector<protocol::Folder> folders = {
        folder("latin", "Latin", std::nullopt, 1), folder("ballroom", "Ballroom", std::nullopt, 2),
        folder("salsa", "Salsa", "latin", 1),      folder("cuban", "Cuban", "salsa", 1),
        folder("rueda", "Rueda", "cuban", 1),      folder("orphan", "Orphan", "missing", 3),
        folder("waltz", "Waltz", "ballroom", 1)};
    ImportFolderTree tree(folders, std::string("cuban"));
    EXPECT_EQ(shown(tree), (std::vector<std::string>{"Latin v", "  Salsa v", "    Cuban v", "      Rueda",
                                                     "Ballroom", "Orphan"}));

    // Folding an ancestor hides the selection but keeps it.
    tree.toggle("latin");
    EXPECT_EQ(shown(tree), (std::vector<std::string>{"Latin", "Ballroom", "Orphan"}));
    EXPECT_EQ(tree.selected(), std::optional<std::string>("cuban"));

    ImportFolderTree atRoot({}, std::nullopt);
    EXPECT_TRUE(atRoot.visibleRows().empty());
}

}  // namespace
}  // namespace korvanta::library
