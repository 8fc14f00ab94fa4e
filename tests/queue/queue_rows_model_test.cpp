#include "screens/queue/queue_rows_model.h"
#include "../ui/picker_fixture.h"
#include "queue_items.h"
#include "screens/queue/queue_id_tracker.h"

#include <gtest/gtest.h>
#include <QSignalSpy>

#include <algorithm>
#include <functional>
#include <map>
#include <ostream>
#include <random>
#include <set>

namespace korvanta::queue {

// A row in a failure message: which item, where, and whether it shows.
void PrintTo(const QueueRowData& row, std::ostream* os) {
    *os << row.itemId.toStdString() << "@" << row.queueIndex << (row.hidden ? " hidden" : "")
        << (row.active ? " active" : "");
}

namespace {

using namespace testing::queue_items;

// Replays the model's row signals on a plain list of ids, the way a view
// keeps its delegates: if the replay ends on the new ids, every delegate
// survived in its right place.
class SignalReplay {
public:
    explicit SignalReplay(QueueRowsModel& model) : model_(model) {
        for (int i = 0; i < model.rowCount(); ++i) ids_.push_back(idAt(i));
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &context_,
                         [this](const QModelIndex&, int first, int last) {
                             ids_.erase(ids_.begin() + first, ids_.begin() + last + 1);
                             ++signals_;
                         });
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, &context_,
                         [this](const QModelIndex&, int first, int last) {
                             for (int i = first; i <= last; ++i) ids_.insert(ids_.begin() + i, idAt(i));
                             ++signals_;
                         });
        QObject::connect(&model, &QAbstractItemModel::rowsMoved, &context_,
                         [this](const QModelIndex&, int start, int end, const QModelIndex&, int dest) {
                             std::vector<QString> moved(ids_.begin() + start, ids_.begin() + end + 1);
                             ids_.erase(ids_.begin() + start, ids_.begin() + end + 1);
                             const int at = dest > start ? dest - (end - start + 1) : dest;
                             ids_.insert(ids_.begin() + at, moved.begin(), moved.end());
                             ++signals_;
                         });
        QObject::connect(&model, &QAbstractItemModel::modelReset, &context_, [this] { ++resets_; });
        QObject::connect(&model, &QAbstractItemModel::dataChanged, &context_, [this] { ++changes_; });
    }

    const std::vector<QString>& ids() const { return ids_; }
    int structuralSignals() const { return signals_; }
    int resets() const { return resets_; }
    int changes() const { return changes_; }

private:
    QString idAt(int i) const { return model_.data(model_.index(i), QueueRowsModel::ItemIdRole).toString(); }

    QueueRowsModel& model_;
    QObject context_;  // ends the connections with the replay
    std::vector<QString> ids_;
    int signals_ = 0;
    int resets_ = 0;
    int changes_ = 0;
};

std::vector<QueueRowData> rowsOf(const protocol::Room& r) {
    return buildQueueRows({&r, nullptr, 0, nullptr, {}});
}

std::vector<QString> qids(const std::vector<std::string>& ids) {
    std::vector<QString> out;
    for (const auto& id : ids) out.push_back(QString::fromStdString(id));
    return out;
}

TEST(QueueRowsModel, RandomPermutationsInsertsAndRemovesReplayOntoTheNewIds) {
    std::mt19937 rng(17);
    int nextId = 0;
    std::vector<std::string> ids;
    for (int i = 0; i < 12; ++i) ids.push_back(std::to_string(nextId++));
    QueueRowsModel model;
    const auto roomOf = [](const std::vector<std::string>& list) {
        std::vector<protocol::QueueItem> q;
        for (const auto& id : list) q.push_back(track(id));
        return room(q);
    };
    model.update(rowsOf(roomOf(ids)));
    for (int step = 0; step < 300; ++step) {
        SignalReplay replay(model);
        std::shuffle(ids.begin(), ids.end(), rng);
        const int removes = std::uniform_int_distribution<int>(0, 3)(rng);
        for (int k = 0; k < removes && !ids.empty(); ++k)
            ids.erase(ids.begin() + std::uniform_int_distribution<std::size_t>(0, ids.size() - 1)(rng));
        const int inserts = std::uniform_int_distribution<int>(0, 3)(rng);
        for (int k = 0; k < inserts; ++k)
            ids.insert(ids.begin() + std::uniform_int_distribution<std::size_t>(0, ids.size())(rng),
                       std::to_string(nextId++));
        model.update(rowsOf(roomOf(ids)));
        ASSERT_EQ(replay.ids(), qids(ids)) << "step " << step;
        ASSERT_EQ(replay.resets(), 0);
    }
}

TEST(QueueRowsModel, OneMoveIsOneSignalAndUnchangedRowsStayQuiet) {
    std::vector<protocol::QueueItem> q;
    for (int i = 0; i < 50; ++i) q.push_back(track(std::to_string(i)));
    QueueRowsModel model;
    model.update(rowsOf(room(q)));

    SignalReplay same(model);
    model.update(rowsOf(room(q)));
    EXPECT_EQ(same.structuralSignals(), 0);
    EXPECT_EQ(same.changes(), 0);

    // The first row to the end, the way a drag down the whole list ends.
    auto moved = q;
    std::rotate(moved.begin(), moved.begin() + 1, moved.end());
    SignalReplay move(model);
    model.update(rowsOf(room(moved)));
    EXPECT_EQ(move.structuralSignals(), 1);
    EXPECT_EQ(move.changes(), 0);

    auto removed = moved;
    removed.erase(removed.begin() + 20);
    SignalReplay remove(model);
    model.update(rowsOf(room(removed)));
    EXPECT_EQ(remove.structuralSignals(), 1);
    EXPECT_EQ(remove.ids(), qids(idsOf(room(removed))));
}

// The list reads every role of the rows it makes, as a view's delegates do.
void readRows(const QueueRowsModel& model, int from, int to) {
    for (int i = from; i < to && i < model.rowCount(); ++i)
        for (int role = QueueRowsModel::ItemIdRole; role <= QueueRowsModel::GapBelowRole; ++role)
            model.data(model.index(i), role);
}

// A room arriving builds no row's texts: the list builds those of the rows
// it makes, as it makes them. A push then builds the texts of the rows read
// before whose items it changed, and tells of those alone.
TEST(QueueRowsModel, ARoomArrivingBuildsTextsOnlyForTheRowsTheListReads) {
    std::vector<protocol::QueueItem> q;
    for (int i = 0; i < 1000; ++i)
        q.push_back(i % 4 == 3 ? pause(std::to_string(i)) : track(std::to_string(i)));
    const protocol::Room arrived = room(q);
    QueueRowsModel model;
    model.update(rowsOf(room({})));
    model.update(rowsOf(arrived));
    ASSERT_EQ(model.rowCount(), 1000);
    EXPECT_EQ(model.textsBuilt(), 0u);

    readRows(model, 0, 12);
    EXPECT_EQ(model.textsBuilt(), 12u);
    const auto fresh = rowsOf(arrived);
    for (int i = 0; i < 12; ++i) {
        const auto& texts = fresh[static_cast<std::size_t>(i)].texts();
        EXPECT_EQ(model.data(model.index(i), QueueRowsModel::TitleRole).toString(), texts.title) << i;
        EXPECT_EQ(model.data(model.index(i), QueueRowsModel::BreakTextRole).toString(), texts.breakText) << i;
    }
    EXPECT_EQ(model.textsBuilt(), 12u) << "a row read again is not built again";

    struct Case {
        const char* name;
        std::size_t renamed;
        std::size_t built;
        bool told;
    };
    const std::vector<Case> cases{
        {"a row the list has read", 4, 1, true},
        {"a row it never read", 600, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto next = q;
        next[c.renamed] = titled(next[c.renamed], "Tango", "Band", 120);
        std::vector<QList<int>> told;
        QObject context;
        QObject::connect(
            &model, &QAbstractItemModel::dataChanged, &context,
            [&](const QModelIndex&, const QModelIndex&, const QList<int>& roles) { told.push_back(roles); });
        const auto builtBefore = model.textsBuilt();
        model.update(rowsOf(room(next)));
        EXPECT_EQ(model.textsBuilt() - builtBefore, c.built);
        ASSERT_EQ(told.size(), c.told ? 1u : 0u);
        if (c.told) {
            EXPECT_TRUE(told[0].contains(QueueRowsModel::TitleRole));
        }
        EXPECT_EQ(model.data(model.index(static_cast<int>(c.renamed)), QueueRowsModel::TitleRole).toString(),
                  QStringLiteral("Tango"));
        model.update(rowsOf(arrived));
    }
}

// A push builds the texts of the rows the list has read whose items it
// changed, takes the rest over from the last build, and shows what a build
// from nothing shows.
TEST(QueueRowsModel, APushBuildsTextsOnlyForTheItemsItChanged) {
    std::vector<protocol::QueueItem> q;
    for (int i = 0; i < 200; ++i)
        q.push_back(i % 10 == 9 ? pause(std::to_string(i)) : track(std::to_string(i)));
    protocol::Room base = room(q, "3");
    protocol::Member ana;
    ana.userId = "u1";
    ana.displayName = "Ana";
    ana.online = true;
    base.members.push_back(ana);
    struct Case {
        const char* name;
        std::function<void(protocol::Room&)> change;
        std::size_t built;
    };
    const std::vector<Case> cases{
        {"the same queue", [](protocol::Room&) {}, 0},
        {"another item plays", [](protocol::Room& r) { r.activeItemId = "150"; }, 0},
        {"one title", [](protocol::Room& r) { r.queue[40] = titled(r.queue[40], "Tango", "Band", 120); }, 1},
        {"one moved to the end",
         [](protocol::Room& r) { std::rotate(r.queue.begin() + 5, r.queue.begin() + 6, r.queue.end()); }, 0},
        // New rows build theirs when the list reads them.
        {"two added, one removed",
         [](protocol::Room& r) {
             r.queue.erase(r.queue.begin() + 7);
             r.queue.insert(r.queue.begin() + 100, track("new-a"));
             r.queue.push_back(pause("new-b"));
         },
         0},
        {"a break's length", [](protocol::Room& r) { r.queue[19].spacer->durationMs = 45000; }, 1},
        // Every row names who added it, and a break its filler from the defaults.
        {"a member renamed", [](protocol::Room& r) { r.members[0].displayName = "Ana B."; }, 200},
        // Only the name: a device dropping off or taking the lead renames no row.
        {"a member's presence and role",
         [](protocol::Room& r) {
             r.members[0].online = false;
             r.members[0].isMaster = true;
             r.members[0].lastSeenAt = 5;
         },
         0},
        {"the room's defaults", [](protocol::Room& r) { r.queueDefaults.defaultSpacerMs = 5000; }, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QueueRowsModel model;
        model.update(rowsOf(base));
        readRows(model, 0, model.rowCount());
        const auto builtBefore = model.textsBuilt();
        protocol::Room next = base;
        c.change(next);
        model.update(rowsOf(next));
        EXPECT_EQ(model.textsBuilt() - builtBefore, c.built);
        auto fresh = rowsOf(next);
        for (std::size_t i = 0; i < fresh.size(); ++i) fresh[i].queueIndex = static_cast<int>(i);
        EXPECT_EQ(model.rows(), fresh);
    }
}

TEST(QueueRowsModel, ChangedRolesAreReportedOnTheirRowOnly) {
    auto r = room({round(track("a"), "R"), round(track("b", 60000), "R"), track("c")}, "a");
    QueueRowsModel model;
    model.update(rowsOf(r));
    std::vector<std::pair<int, QList<int>>> changed;
    QObject::connect(&model, &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex& from, const QModelIndex&, const QList<int>& roles) {
                         changed.emplace_back(from.row(), roles);
                     });
    r.activeItemId = "b";
    model.update(rowsOf(r));
    ASSERT_EQ(changed.size(), 2u);
    EXPECT_EQ(changed[0].first, 0);
    EXPECT_TRUE(changed[0].second.contains(QueueRowsModel::ActiveRole));
    EXPECT_TRUE(changed[0].second.contains(QueueRowsModel::DimmedRole));
    EXPECT_FALSE(changed[0].second.contains(QueueRowsModel::TitleRole));
    EXPECT_EQ(changed[1].first, 1);
}

TEST(QueueRowsModel, PositionTicksReachOnlyTheCollapsedPlayingGroup) {
    auto r =
        room({round(track("a"), "R"), round(track("b"), "R"), round(track("c"), "S"), round(track("d"), "S")},
             "b");
    CollapsedGroups collapsed;
    collapsed.toggle(GroupKind::round, "R");
    collapsed.toggle(GroupKind::round, "S");
    QueueRowsModel model;
    model.update(buildQueueRows({&r, &collapsed, 1000, nullptr, {}}));
    std::vector<int> rows;
    QObject::connect(
        &model, &QAbstractItemModel::dataChanged,
        [&](const QModelIndex& from, const QModelIndex&, const QList<int>&) { rows.push_back(from.row()); });
    model.update(buildQueueRows({&r, &collapsed, 2000, nullptr, {}}));
    EXPECT_EQ(rows, std::vector<int>{0});
    EXPECT_EQ(model.data(model.index(0), QueueRowsModel::InnerFrameRole).toMap().value("subtitle").toString(),
              QString::fromUtf8("2 dances · 2:02 / 4:00"));
}

// A break row names the filler it plays: its own, else the room's default,
// and none for a silent or clap break or a filler this library lacks.
TEST(QueueRowsModel, BreakRowsNameTheirFiller) {
    const protocol::Library library = test::pickerLibrary();
    const std::vector<protocol::Playlist> playlists = test::pickerPlaylists();
    struct Case {
        const char* name;
        std::optional<protocol::SpacerMode> mode;
        std::optional<std::string> ownTrack, ownPlaylist, ownFolder;
        const char* expected;
    };
    const std::vector<Case> cases{
        {"own track", std::nullopt, "moon", {}, {}, "Break · 0:30 · Moon River"},
        {"own playlist", protocol::SpacerMode::filler, {}, "uploads", {}, "Break · 0:30 · from Uploads"},
        {"own folder", std::nullopt, {}, {}, "rumba", "Break · 0:30 · from Rumba"},
        {"the room's default", std::nullopt, {}, {}, {}, "Break · 0:30 · from Cha-cha"},
        {"empty ids fall back to the room's", std::nullopt, "", "", "", "Break · 0:30 · from Cha-cha"},
        {"silent", protocol::SpacerMode::silent, "moon", {}, {}, "Break · 0:30"},
        {"clap", protocol::SpacerMode::clap, "moon", {}, {}, "Clap break · max 0:30"},
        {"not in this library", std::nullopt, "gone", {}, {}, "Break · 0:30"},
    };
    for (const auto& c : cases) {
        auto item = pause("b", 30000, c.mode);
        item.fillerTrackId = c.ownTrack;
        item.fillerPlaylistId = c.ownPlaylist;
        item.fillerFolderId = c.ownFolder;
        auto r = room({item});
        r.queueDefaults.fillerFolderId = "chacha";
        const auto rows = buildQueueRows({&r, nullptr, 0, nullptr, {&library, &playlists}});
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].texts().breakText, QString::fromUtf8(c.expected)) << c.name;
    }
    // Before the library has loaded, nothing is named.
    auto r = room({pause("b")});
    r.queueDefaults.fillerFolderId = "chacha";
    EXPECT_EQ(buildQueueRows({&r, nullptr, 0, nullptr, {}})[0].texts().breakText,
              QString::fromUtf8("Break · 0:30"));
}

// Where a gap opens and what it shows: the hover's items where the drag is,
// else a drop's placeholders, dimmed.
TEST(QueueRowsModel, DropGapsOpenAtTheHoverElseAtThePlaceholders) {
    const std::vector<DropHoverItem> dragged{{true, "Album"}, {false, "a.mp3"}};
    const PendingDrop pending{2, {"one", "two"}};
    struct Case {
        const char* name;
        std::int64_t index;
        std::optional<std::int64_t> hover;
        std::optional<PendingDrop> pending;
        std::optional<DropGap> expected;
    };
    const DropGap hoverGap{dragged, false};
    const DropGap placeholders{{{false, "one"}, {false, "two"}}, true};
    const std::vector<Case> cases{
        {"nothing dragged or dropped", 2, std::nullopt, std::nullopt, std::nullopt},
        {"the hover's index", 1, 1, std::nullopt, hoverGap},
        {"another index", 2, 1, std::nullopt, std::nullopt},
        {"the placeholders' index", 2, std::nullopt, pending, placeholders},
        {"a hover elsewhere leaves the placeholders", 2, 0, pending, placeholders},
        {"a hover over the placeholders shows the hover", 2, 2, pending, hoverGap},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dropGapAt(c.index, c.hover, dragged, c.pending), c.expected) << c.name;

    // In the model: a gap moving from one row to another changes those two.
    const auto r = room({track("a"), track("b"), track("c")});
    QueueRowsModel model;
    model.update(buildQueueRows({&r, nullptr, 0, nullptr, {}}, {0, dragged}));
    EXPECT_TRUE(model.data(model.index(0), QueueRowsModel::GapAboveRole).toMap().value("shown").toBool());
    std::vector<int> changed;
    QObject::connect(&model, &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex& from, const QModelIndex&, const QList<int>&) {
                         changed.push_back(from.row());
                     });
    model.update(buildQueueRows({&r, nullptr, 0, nullptr, {}}, {3, dragged}));
    EXPECT_EQ(changed, (std::vector<int>{0, 2}));
    const auto last = model.data(model.index(2), QueueRowsModel::GapBelowRole).toMap();
    EXPECT_TRUE(last.value("shown").toBool());
    EXPECT_EQ(last.value("items").toList().size(), 2);
    EXPECT_FALSE(last.value("dimmed").toBool());
}

// A folded group's rows leave the list (it would make a row for each, zero
// high) and come back when it opens; every list row still knows its queue
// index, and a change of those indices alone is one signal, not a change
// to each row.
TEST(QueueRowsModel, AFoldedGroupsRowsLeaveTheListAndKeepTheirQueueIndices) {
    std::vector<protocol::QueueItem> q{track("a")};
    for (int i = 0; i < 4; ++i) q.push_back(round(track("r" + std::to_string(i)), "R"));
    q.push_back(track("z"));
    const auto r = room(q);
    CollapsedGroups collapsed;
    collapsed.toggle(GroupKind::round, "R");
    QueueRowsModel model;
    model.update(rowsOf(r));
    ASSERT_EQ(model.rowCount(), 6);

    SignalReplay fold(model);
    QSignalSpy revisions(&model, &QueueRowsModel::indexRevisionChanged);
    model.update(buildQueueRows({&r, &collapsed, 0, nullptr, {}}));
    EXPECT_EQ(fold.ids(), qids({"a", "r0", "z"}));
    EXPECT_EQ(model.rows().size(), 6u) << "every queue row, hidden ones too";
    EXPECT_EQ(model.indexOfId("z"), 5);
    EXPECT_EQ((std::vector{model.queueIndexAt(0), model.queueIndexAt(1), model.queueIndexAt(2)}),
              (std::vector{0, 1, 5}));
    EXPECT_EQ(model.queueIndexAt(3), -1);
    // A hidden row's list row is its group's.
    EXPECT_EQ((std::vector{model.listIndexOf(0), model.listIndexOf(3), model.listIndexOf(5),
                           model.listIndexOf(-1)}),
              (std::vector{0, 1, 2, -1}));
    EXPECT_EQ(revisions.count(), 0) << "the rows left keep their queue indices";

    // A song added inside the folded round moves z's index, not its row.
    auto grown = q;
    grown.insert(grown.begin() + 3, round(track("r9"), "R"));
    const auto g = room(grown);
    SignalReplay add(model);
    model.update(buildQueueRows({&g, &collapsed, 0, nullptr, {}}));
    EXPECT_EQ(add.structuralSignals(), 0);
    EXPECT_EQ(model.queueIndexAt(2), 6);
    EXPECT_EQ(revisions.count(), 1);

    model.update(rowsOf(g));
    EXPECT_EQ(model.rowCount(), 7);
    EXPECT_EQ(model.queueIndexAt(6), 6);
}

// Every kind of push to a grouped queue, applied to the rows of the one
// before: the model ends on the rows a build from nothing makes, the list on
// its shown rows, and the signals are those of the change alone: as many
// structural signals as the change has parts, and a data change for exactly
// the rows whose own data changed (a neighbour's frame, the active mark),
// none for rows that only moved along.
TEST(QueueRowsModel, EachPushEndsOnAFreshBuildWithTheSignalsOfItsChangeAlone) {
    std::vector<protocol::QueueItem> q;
    for (int i = 0; i < 12; ++i) q.push_back(track("s" + std::to_string(i)));
    for (int g = 0; g < 3; ++g)
        for (int i = 0; i < 4; ++i)
            q.push_back(heat(
                round(track("g" + std::to_string(g) + std::to_string(i)), "R" + std::to_string(g), "Round"),
                "H", "Heat"));
    for (int i = 12; i < 24; ++i)
        q.push_back(i % 5 == 4 ? pause("s" + std::to_string(i)) : track("s" + std::to_string(i)));
    const protocol::Room base = room(q, "s3");
    const auto at = [](protocol::Room& r, const std::string& id) {
        return std::find_if(r.queue.begin(), r.queue.end(), [&](const auto& i) { return i.id == id; });
    };
    const auto rename = [&](protocol::Room& r, const std::string& id) {
        auto it = at(r, id);
        *it = titled(*it, "Renamed", "Band", 100);
    };
    const auto move = [&](protocol::Room& r, const std::string& id, std::size_t to) {
        auto item = *at(r, id);
        r.queue.erase(at(r, id));
        r.queue.insert(r.queue.begin() + static_cast<std::ptrdiff_t>(to), std::move(item));
    };
    struct Case {
        const char* name;
        std::function<void(protocol::Room&)> change;
        int structural;
        std::optional<std::string> collapsed = {};
    };
    const std::vector<Case> cases{
        {"the same queue", [](protocol::Room&) {}, 0},
        {"insert at the start", [](protocol::Room& r) { r.queue.insert(r.queue.begin(), track("new")); }, 1},
        {"insert in the middle",
         [](protocol::Room& r) { r.queue.insert(r.queue.begin() + 30, track("new")); }, 1},
        {"insert at the end", [](protocol::Room& r) { r.queue.push_back(pause("new")); }, 1},
        {"remove at the start", [&](protocol::Room& r) { r.queue.erase(r.queue.begin()); }, 1},
        {"remove in the middle", [&](protocol::Room& r) { r.queue.erase(at(r, "s13")); }, 1},
        {"remove at the end", [&](protocol::Room& r) { r.queue.pop_back(); }, 1},
        {"move the first to the end", [&](protocol::Room& r) { move(r, "s0", r.queue.size() - 1); }, 1},
        {"move the last to the start", [&](protocol::Room& r) { move(r, "s23", 0); }, 1},
        {"move within the middle", [&](protocol::Room& r) { move(r, "s5", 9); }, 1},
        {"rename at the start", [&](protocol::Room& r) { rename(r, "s0"); }, 0},
        {"rename in the middle", [&](protocol::Room& r) { rename(r, "g11"); }, 0},
        {"rename at the end", [&](protocol::Room& r) { rename(r, "s23"); }, 0},
        {"another item plays", [](protocol::Room& r) { r.activeItemId = "s20"; }, 0},
        {"a group's first row leaves: the next one heads it",
         [&](protocol::Room& r) { r.queue.erase(at(r, "g10")); }, 1},
        {"a row leaves its group: the group splits in two runs",
         [&](protocol::Room& r) { at(r, "g11")->roundInstanceId.reset(); }, 0},
        {"a new group appears in the plain rows",
         [&](protocol::Room& r) {
             *at(r, "s20") = round(*at(r, "s20"), "N", "New");
             *at(r, "s21") = round(*at(r, "s21"), "N", "New");
         },
         0},
        {"a whole group vanishes",
         [&](protocol::Room& r) {
             for (int i = 0; i < 4; ++i) r.queue.erase(at(r, "g2" + std::to_string(i)));
         },
         1},
        {"a row added to a folded group",
         [&](protocol::Room& r) {
             r.queue.insert(at(r, "g12"), heat(round(track("new"), "R1", "Round"), "H", "Heat"));
         },
         0, "R1"},
        // Its next row takes the head's place in the list: out and in.
        {"a folded group's head leaves", [&](protocol::Room& r) { r.queue.erase(at(r, "g10")); }, 2, "R1"},
        {"the same id twice", [&](protocol::Room& r) { r.queue.insert(r.queue.begin() + 5, *at(r, "s9")); },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CollapsedGroups collapsed;
        if (c.collapsed) collapsed.toggle(GroupKind::round, *c.collapsed);
        const auto build = [&](const protocol::Room& r) {
            return buildQueueRows({&r, &collapsed, 0, nullptr, {}});
        };
        QueueRowsModel model;
        model.update(build(base));
        readRows(model, 0, model.rowCount());
        std::map<QString, QueueRowData> before;
        for (const auto& row : model.listRows()) before.emplace(row.itemId, row);

        protocol::Room next = base;
        c.change(next);
        SignalReplay replay(model);
        std::set<QString> changedRows;
        QObject::connect(
            &model, &QAbstractItemModel::dataChanged,
            [&](const QModelIndex& from, const QModelIndex& to, const QList<int>&) {
                for (int i = from.row(); i <= to.row(); ++i)
                    changedRows.insert(model.data(model.index(i), QueueRowsModel::ItemIdRole).toString());
            });
        model.update(build(next));

        auto fresh = build(next);
        for (std::size_t i = 0; i < fresh.size(); ++i) fresh[i].queueIndex = static_cast<int>(i);
        std::vector<QueueRowData> shown;
        std::copy_if(fresh.begin(), fresh.end(), std::back_inserter(shown),
                     [](const auto& r) { return !r.hidden; });
        ASSERT_EQ(model.rows(), fresh);
        ASSERT_EQ(model.listRows(), shown);
        std::vector<QString> shownIds;
        for (const auto& row : shown) shownIds.push_back(row.itemId);
        EXPECT_EQ(replay.ids(), shownIds);
        EXPECT_EQ(replay.resets(), 0);
        EXPECT_EQ(replay.structuralSignals(), c.structural);
        std::set<QString> expected;
        for (const auto& row : shown) {
            const auto was = before.find(row.itemId);
            if (was == before.end()) continue;
            QueueRowData a = was->second;
            QueueRowData b = row;
            a.queueIndex = b.queueIndex = 0;
            if (a != b) expected.insert(row.itemId);
        }
        EXPECT_EQ(changedRows, expected);
    }
}

}  // namespace
}  // namespace korvanta::queue
