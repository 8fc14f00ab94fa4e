#include "ui/library_source_picker.h"
#include "picker_fixture.h"
#include "state/library_notifier.h"
#include "state/session_notifiers.h"
#include "ui/library_source_picker_model.h"

#include <QSignalSpy>

#include <functional>

#include <gtest/gtest.h>

namespace korvanta {
namespace {

using test::pickerLibrary;
using test::pickerPlaylists;

QStringList folderNames(const PickerView& view) {
    QStringList names;
    for (const auto& row : view.folders) names << row.name;
    return names;
}

QStringList trackTitles(const PickerView& view) {
    QStringList titles;
    for (const auto* track : view.tracks) titles << QString::fromStdString(track->title);
    return titles;
}

QStringList crumbNames(const PickerView& view) {
    QStringList names;
    for (const auto& crumb : view.crumbs) names << crumb.name;
    return names;
}

QStringList playlistNames(const PickerView& view) {
    QStringList names;
    for (const auto& row : view.playlists) names << row.name;
    return names;
}

PickerState at(std::optional<std::string> folderId, QString search = {}) {
    PickerState state;
    state.folderId = std::move(folderId);
    state.search = std::move(search);
    return state;
}

TEST(PickerViewTest, BrowsesOneLevelWithSortedFoldersUploadsOnlyAndCountsIncludingSubfolders) {
    const auto library = pickerLibrary();
    const auto view = computePickerView(&library, {}, LibrarySourcePickerConfig::addSong(), at(std::nullopt));
    EXPECT_EQ(crumbNames(view), QStringList{"Library"});
    EXPECT_EQ(folderNames(view), (QStringList{"empty", "Latin", "Standard"}));
    EXPECT_EQ(view.folders[1].detail, "3 tracks");  // two in Cha-cha, one in Rumba; the video not counted
    EXPECT_EQ(view.folders[2].detail, "1 track");
    EXPECT_EQ(trackTitles(view), QStringList{"Tango Roxanne"});
    EXPECT_EQ(view.currentName, "Library");
    EXPECT_EQ(view.uploadCount, 5);
    EXPECT_TRUE(view.folderButton.shown);
    EXPECT_EQ(view.folderButton.label, "Random from Library");
    EXPECT_EQ(view.folderButton.detail, "Picks a fresh track each play · 5 available (incl. subfolders)");

    const auto chacha =
        computePickerView(&library, {}, LibrarySourcePickerConfig::addSong(), at(std::string("chacha")));
    EXPECT_EQ(crumbNames(chacha), (QStringList{"Library", "Latin", "Cha-cha"}));
    EXPECT_EQ(trackTitles(chacha), (QStringList{"Corazón", "Oye"}));
    EXPECT_EQ(chacha.folderButton.label, "Random from Cha-cha");
}

TEST(PickerViewTest, BreadcrumbKeepsTheInnermostThirtyTwoFoldersAndStopsAtAMissingParent) {
    protocol::Library deep;
    for (int i = 0; i < 40; ++i) {
        deep.folders.push_back(
            test::folder("f" + std::to_string(i),
                         i == 0 ? std::nullopt : std::optional<std::string>("f" + std::to_string(i - 1)),
                         "F" + std::to_string(i)));
    }
    deep.folders.push_back(test::folder("orphan", std::string("gone"), "Orphan"));
    const auto config = LibrarySourcePickerConfig::addSong();

    const auto view = computePickerView(&deep, {}, config, at(std::string("f39")));
    ASSERT_EQ(view.crumbs.size(), 33u);
    EXPECT_EQ(view.crumbs.front().name, "Library");
    EXPECT_EQ(view.crumbs[1].name, "F8");
    EXPECT_EQ(view.crumbs.back().name, "F39");

    EXPECT_EQ(crumbNames(computePickerView(&deep, {}, config, at(std::string("orphan")))),
              (QStringList{"Library", "Orphan"}));
}

TEST(PickerViewTest, AnExcludedFolderAndEverythingBelowItStayHiddenAlsoUnderSearch) {
    auto library = pickerLibrary();
    library.folders.push_back(test::folder("deep", std::string("rumba"), "Latin deep"));
    const auto config = LibrarySourcePickerConfig::moveTo(std::string("latin"));

    EXPECT_EQ(folderNames(computePickerView(&library, {}, config, at(std::nullopt))),
              (QStringList{"empty", "Standard"}));
    // Browsing into the hidden tree by id still lists none of its folders.
    EXPECT_TRUE(computePickerView(&library, {}, config, at(std::string("latin"))).folders.empty());
    EXPECT_TRUE(computePickerView(&library, {}, config, at(std::string("rumba"))).folders.empty());
    EXPECT_TRUE(computePickerView(&library, {}, config, at(std::nullopt, "latin")).folders.empty());
}

TEST(PickerViewTest, TheFolderButtonAtTheRootAndInsideFolders) {
    const auto library = pickerLibrary();
    protocol::Library empty;
    struct Case {
        const char* name;
        const protocol::Library* library;
        LibrarySourcePickerConfig config;
        std::optional<std::string> folder;
        bool shown;
        QString label;
        QString detail;
    };
    const std::vector<Case> cases = {
        {"root of an empty library, random source", &empty, LibrarySourcePickerConfig::addSong(),
         std::nullopt, false, "Random from Library",
         "No upload tracks here yet — slot will be skipped at play time"},
        {"root of an empty library, destination", &empty, LibrarySourcePickerConfig::moveTo(std::nullopt),
         std::nullopt, true, "Move to Library", ""},
        {"empty folder, random source", &library, LibrarySourcePickerConfig::roundSlotSource(),
         std::string("waltz"), true, "Random from Waltz",
         "No upload tracks here yet — slot will be skipped at play time"},
        {"filler never offers the root", &library, LibrarySourcePickerConfig::chooseFiller(), std::nullopt,
         false, "Random from Library", "Picks a fresh track each play · 5 available (incl. subfolders)"},
        {"dance folder is a destination-style button", &library, LibrarySourcePickerConfig::socialAddDance(),
         std::string("latin"), true, "Random from Latin", ""},
    };
    for (const auto& c : cases) {
        const auto view = computePickerView(c.library, {}, c.config, at(c.folder));
        EXPECT_EQ(view.folderButton.shown, c.shown) << c.name;
        EXPECT_EQ(view.folderButton.label, c.label) << c.name;
        EXPECT_EQ(view.folderButton.detail, c.detail) << c.name;
    }
}

TEST(PickerViewTest, SearchMatchesTitleAndArtistAndSaysWhenNothingMatches) {
    const auto library = pickerLibrary();
    const auto config = LibrarySourcePickerConfig::addSong();
    // The model keeps the search lower-cased.
    EXPECT_EQ(trackTitles(computePickerView(&library, {}, config, at(std::string("chacha"), "santana"))),
              QStringList{"Oye"});
    EXPECT_EQ(trackTitles(computePickerView(&library, {}, config, at(std::string("chacha"), "video"))),
              QStringList{});
    const auto none = computePickerView(&library, {}, config, at(std::nullopt, "zzz"));
    EXPECT_EQ(none.emptyHint, "Nothing here matches \"zzz\".");
    EXPECT_EQ(computePickerView(&library, {}, config, at(std::string("waltz"))).emptyHint,
              "Nothing here yet — try another folder.");
    // Without tracks allowed, a folder of tracks lists nothing and says so.
    EXPECT_TRUE(computePickerView(&library, {}, LibrarySourcePickerConfig::moveTo(std::nullopt),
                                  at(std::string("chacha")))
                    .tracks.empty());
}

TEST(PickerViewTest, PlaylistModeListsOnlyUploadOnlyPlaylistsForTheFiller) {
    const auto library = pickerLibrary();
    const auto playlists = pickerPlaylists();
    PickerState state;
    state.mode = PickerMode::playlist;
    const auto filler =
        computePickerView(&library, playlists, LibrarySourcePickerConfig::chooseFiller(), state);
    EXPECT_EQ(playlistNames(filler), QStringList{"Uploads"});
    EXPECT_EQ(filler.playlists[0].detail, "1 item");
    const auto add = computePickerView(&library, playlists, LibrarySourcePickerConfig::addSong(), state);
    EXPECT_EQ(playlistNames(add), (QStringList{"Mixed", "Uploads", "Nothing"}));
    EXPECT_EQ(add.playlists[0].detail, "2 items");

    const auto noneFit =
        computePickerView(&library, {pickerPlaylists()[0]}, LibrarySourcePickerConfig::chooseFiller(), state);
    EXPECT_EQ(
        noneFit.playlistHint,
        "No playlists contain only upload tracks. Build one from songs in your library to use it as filler.");
    EXPECT_EQ(computePickerView(&library, {}, LibrarySourcePickerConfig::addSong(), state).playlistHint,
              "No saved playlists yet. Create one in the Playlists tab.");
    // Playlists do not wait for the library.
    EXPECT_EQ(
        playlistNames(computePickerView(nullptr, playlists, LibrarySourcePickerConfig::addSong(), state))
            .size(),
        3);
}

TEST(PickerViewTest, NoLibraryYetShowsOnlyProgress) {
    const auto view = computePickerView(nullptr, {}, LibrarySourcePickerConfig::addSong(), at(std::nullopt));
    EXPECT_TRUE(view.loading);
    EXPECT_TRUE(view.crumbs.empty());
    EXPECT_FALSE(view.folderButton.shown);
}

TEST(PickerViewTest, TheInitialPickPositionsTheSheet) {
    const auto config = LibrarySourcePickerConfig::addSong();
    EXPECT_EQ(initialPickerState(config, LibrarySourcePickFolder{std::string("rumba"), "Rumba"}).folderId,
              std::optional<std::string>("rumba"));
    EXPECT_EQ(
        initialPickerState(config, LibrarySourcePickTrack{test::upload("oye", "chacha", "Oye")}).folderId,
        std::optional<std::string>("chacha"));
    EXPECT_EQ(initialPickerState(config, LibrarySourcePickPlaylist{pickerPlaylists()[1]}).mode,
              PickerMode::playlist);
    EXPECT_EQ(initialPickerState(LibrarySourcePickerConfig::moveTo(std::nullopt),
                                 LibrarySourcePickPlaylist{pickerPlaylists()[1]})
                  .mode,
              PickerMode::library);
}

TEST(PickerConfigTest, TheCallersConfigurations) {
    struct Row {
        LibrarySourcePickerConfig config;
        QString title;
        bool showNone, allowRoot, allowTracks, allowPlaylists, uploadOnly;
        QString folderLabel;
    };
    const std::vector<Row> rows = {
        {LibrarySourcePickerConfig::addSong(), "Add a song", false, true, true, true, false, "Random from X"},
        {LibrarySourcePickerConfig::moveTo(std::nullopt), "Move to…", false, true, false, false, false,
         "Move to X"},
        {LibrarySourcePickerConfig::roundSlotSource(), "Pick a source", false, true, true, true, false,
         "Random from X"},
        {LibrarySourcePickerConfig::socialAddDance(), "Pick a dance folder", false, true, false, true, false,
         "Random from X"},
        {LibrarySourcePickerConfig::socialDanceSource(), "Pick a dance folder", false, true, false, true,
         false, "Random from X"},
        {LibrarySourcePickerConfig::chooseFiller(), "Choose filler", true, false, true, true, true,
         "Random from X"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.config.title, row.title);
        EXPECT_EQ(row.config.showNone, row.showNone) << row.title.toStdString();
        EXPECT_EQ(row.config.allowRoot, row.allowRoot) << row.title.toStdString();
        EXPECT_EQ(row.config.allowTracks, row.allowTracks) << row.title.toStdString();
        EXPECT_EQ(row.config.allowPlaylists, row.allowPlaylists) << row.title.toStdString();
        EXPECT_EQ(row.config.uploadOnlyPlaylists, row.uploadOnly) << row.title.toStdString();
        EXPECT_EQ(row.config.folderCtaLabel("X"), row.folderLabel) << row.title.toStdString();
    }
    EXPECT_EQ(LibrarySourcePickerConfig::chooseFiller().noneSubtitle, "No audio plays during the spacer.");
    EXPECT_EQ(LibrarySourcePickerConfig::moveTo(std::string("latin")).excluding,
              std::optional<std::string>("latin"));
}

TEST(PickerModelTest, FollowsPushesWhileOpenAndEndsOnceWithTheChoice) {
    LibraryNotifier library;
    PlaylistsNotifier playlists;
    LibrarySourcePickerModel model(library, playlists, LibrarySourcePickerConfig::addSong(), std::nullopt);
    EXPECT_TRUE(model.loading());

    library.set(pickerLibrary());
    EXPECT_FALSE(model.loading());
    model.setSearch("LAT");
    EXPECT_EQ(folderNames(model.view()), QStringList{"Latin"});
    QSignalSpy cleared(&model, &LibrarySourcePickerModel::searchCleared);
    model.openFolder(0);
    EXPECT_EQ(cleared.size(), 1);
    EXPECT_TRUE(model.state().search.isEmpty());
    EXPECT_EQ(model.currentName(), "Latin");

    // A push renames a folder while the sheet is open.
    auto renamed = pickerLibrary();
    renamed.folders[3].name = "Cha-cha-chá";
    library.set(renamed);
    EXPECT_EQ(folderNames(model.view()), (QStringList{"Cha-cha-chá", "Rumba"}));

    model.openFolder(1);  // Rumba
    model.openCrumb(2);   // the last crumb is the folder shown: nothing happens
    EXPECT_EQ(model.currentName(), "Rumba");
    model.openCrumb(0);
    EXPECT_EQ(model.currentName(), "Library");

    QSignalSpy finished(&model, &LibrarySourcePickerModel::finished);
    model.pickTrack(0);
    model.dismiss();
    ASSERT_EQ(finished.size(), 1);
    ASSERT_TRUE(model.result().has_value());
    EXPECT_EQ(std::get<LibrarySourcePickTrack>(*model.result()).track.id, "roxanne");
}

QStringList keys(const PickerListModel& list) {
    QStringList out;
    for (const auto& row : list.rows()) out << row.key;
    return out;
}

// A push changes the sheet's lists row by row, by what each row shows: a
// new folder is inserted, a renamed one changes in place, a deleted one
// leaves, and the rows around them stay the rows they were.
TEST(PickerModelTest, ListsFollowAPushRowByRowByKey) {
    LibraryNotifier library;
    PlaylistsNotifier playlists;
    library.set(pickerLibrary());
    playlists.set(pickerPlaylists());
    LibrarySourcePickerModel model(library, playlists, LibrarySourcePickerConfig::addSong(), std::nullopt);
    PickerListModel& rows = *model.rows();
    ASSERT_EQ(keys(rows), (QStringList{"folder:empty", "folder:latin", "folder:standard", "track:roxanne"}));
    const QPersistentModelIndex latin = rows.index(1);
    const QPersistentModelIndex roxanne = rows.index(3);
    QSignalSpy resets(&rows, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&rows, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&rows, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);
    QSignalSpy counted(&rows, &PickerListModel::countChanged);

    struct Step {
        const char* name;
        std::function<void(protocol::Library&)> push;
        QStringList keys;
        int inserted, removed, changed;
    };
    const Step steps[] = {
        {"a new folder",
         [](protocol::Library& l) { l.folders.push_back(test::folder("bachata", std::nullopt, "Bachata")); },
         {"folder:bachata", "folder:empty", "folder:latin", "folder:standard", "track:roxanne"},
         1,
         0,
         3},
        {"a renamed folder",
         [](protocol::Library& l) { l.folders[1].name = "Latin dances"; },
         {"folder:bachata", "folder:empty", "folder:latin", "folder:standard", "track:roxanne"},
         0,
         0,
         1},
        {"a deleted folder",
         [](protocol::Library& l) {
             std::erase_if(l.folders, [](const auto& f) { return f.id == "empty"; });
         },
         {"folder:bachata", "folder:latin", "folder:standard", "track:roxanne"},
         0,
         1,
         2},
    };
    protocol::Library pushed = pickerLibrary();
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        inserted.clear();
        removed.clear();
        changed.clear();
        step.push(pushed);
        library.set(pushed);
        EXPECT_EQ(keys(rows), step.keys);
        EXPECT_EQ(inserted.size(), step.inserted);
        EXPECT_EQ(removed.size(), step.removed);
        // A renamed row, and the rows whose place among the folders moved.
        EXPECT_EQ(changed.size(), step.changed);
    }
    EXPECT_EQ(resets.size(), 0);
    EXPECT_EQ(counted.size(), 2);
    EXPECT_EQ(latin.data(PickerListModel::NameRole).toString(), "Latin dances");
    EXPECT_EQ(roxanne.data(PickerListModel::KeyRole).toString(), "track:roxanne");
    EXPECT_EQ(rows.rows()[1].row, 1) << "a row's place among the folders follows the push";

    // Browsing replaces the rows and the crumbs; the playlists follow their
    // own pushes the same way.
    model.openFolder(1);  // Latin dances
    EXPECT_EQ(keys(*model.crumbs()), (QStringList{"crumb:", "crumb:latin"}));
    EXPECT_EQ(model.crumbs()->rows()[1].name, "Latin dances");
    EXPECT_EQ(keys(rows), (QStringList{"folder:chacha", "folder:rumba"}));
    model.setPlaylistMode(true);
    ASSERT_EQ(keys(*model.playlists()),
              (QStringList{"playlist:mixed", "playlist:uploads", "playlist:nothing"}));
    QSignalSpy playlistsRemoved(model.playlists(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy playlistsReset(model.playlists(), &QAbstractItemModel::modelReset);
    auto lists = pickerPlaylists();
    lists.erase(lists.begin());
    playlists.set(lists);
    EXPECT_EQ(keys(*model.playlists()), (QStringList{"playlist:uploads", "playlist:nothing"}));
    EXPECT_EQ(playlistsRemoved.size(), 1);
    EXPECT_EQ(playlistsReset.size(), 0);
}

TEST(PickerModelTest, TheFolderButtonPicksTheBrowsedFolderAndDismissingGivesNothing) {
    LibraryNotifier library;
    PlaylistsNotifier playlists;
    library.set(pickerLibrary());
    LibrarySourcePickerModel root(library, playlists, LibrarySourcePickerConfig::moveTo(std::nullopt),
                                  std::nullopt);
    root.pickFolderButton();
    EXPECT_EQ(root.result(),
              (std::optional<LibrarySourcePick>(LibrarySourcePickFolder{std::nullopt, "Library"})));

    LibrarySourcePickerModel filler(library, playlists, LibrarySourcePickerConfig::chooseFiller(),
                                    LibrarySourcePickFolder{std::string("rumba"), "Rumba"});
    filler.pickFolderButton();
    EXPECT_EQ(filler.result(),
              (std::optional<LibrarySourcePick>(LibrarySourcePickFolder{std::string("rumba"), "Rumba"})));

    LibrarySourcePickerModel dismissed(library, playlists, LibrarySourcePickerConfig::chooseFiller(),
                                       std::nullopt);
    dismissed.pickFolderButton();  // not offered at the root
    EXPECT_FALSE(dismissed.isFinished());
    dismissed.dismiss();
    EXPECT_TRUE(dismissed.isFinished());
    EXPECT_FALSE(dismissed.result().has_value());
}

}  // namespace
}  // namespace korvanta
