#include "queue_rows_model.h"

#include "core/embedded_name.h"
#include "queue_icons.h"
#include "queue_id_tracker.h"
#include "queue_texts.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace korvanta::queue {

namespace {

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// Indices (into `seq`) of one longest strictly increasing subsequence.
std::vector<std::size_t> longestIncreasing(const std::vector<std::size_t>& seq) {
    std::vector<std::size_t> tails;  // index into seq of the smallest tail of each length
    std::vector<std::ptrdiff_t> prev(seq.size(), -1);
    for (std::size_t i = 0; i < seq.size(); ++i) {
        const auto it = std::lower_bound(tails.begin(), tails.end(), seq[i],
                                         [&](std::size_t t, std::size_t v) { return seq[t] < v; });
        if (it != tails.begin()) prev[i] = static_cast<std::ptrdiff_t>(*(it - 1));
        if (it == tails.end())
            tails.push_back(i);
        else
            *it = i;
    }
    std::vector<std::size_t> out;
    for (auto i = tails.empty() ? -1 : static_cast<std::ptrdiff_t>(tails.back()); i >= 0;
         i = prev[static_cast<std::size_t>(i)])
        out.push_back(static_cast<std::size_t>(i));
    std::reverse(out.begin(), out.end());
    return out;
}

}  // namespace

bool sameMemberNames(const std::vector<protocol::Member>& a, const std::vector<protocol::Member>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.userId == y.userId && x.displayName == y.displayName;
    });
}

QVariantMap frameToMap(const FrameSpec& frame) {
    const char* kind = frame.kind == GroupKind::round  ? "round"
                       : frame.kind == GroupKind::heat ? "heat"
                                                       : "social";
    double progress = -1;
    if (frame.collapsed && frame.progress && frame.progress->totalMs >= 1)
        progress = std::clamp(
            static_cast<double>(frame.progress->playedMs) / static_cast<double>(frame.progress->totalMs), 0.0,
            1.0);
    return {
        {QStringLiteral("kind"), QString::fromLatin1(kind)},
        {QStringLiteral("groupId"), q(frame.id)},
        {QStringLiteral("icon"), q(iconGlyph(groupKindIcon(frame.kind)))},
        {QStringLiteral("isFirst"), frame.isFirst},
        {QStringLiteral("isLast"), frame.isLast},
        {QStringLiteral("collapsed"), frame.collapsed},
        {QStringLiteral("isLive"), frame.isLive},
        {QStringLiteral("title"), q(frameTitle(frame))},
        {QStringLiteral("subtitle"), q(frameSubtitle(frame))},
        {QStringLiteral("toggleTooltip"), q(frameToggleTooltip(frame))},
        {QStringLiteral("removeTooltip"), q(frameRemoveTooltip(frame))},
        {QStringLiteral("settingsTooltip"), q(groupSettingsTooltip(frame.kind))},
        {QStringLiteral("reshuffleTooltip"), q(reshuffleTooltip())},
        {QStringLiteral("canReshuffle"), frame.canReshuffle},
        {QStringLiteral("canSettings"), frame.canSettings},
        {QStringLiteral("canRemove"), frame.canRemove},
        {QStringLiteral("progress"), progress},
    };
}

std::optional<DropGap> dropGapAt(std::int64_t index, std::optional<std::int64_t> hoverIndex,
                                 const std::vector<DropHoverItem>& hoverItems,
                                 const std::optional<PendingDrop>& pending) {
    if (hoverIndex == index) return DropGap{hoverItems, false};
    if (!pending || pending->insertAt != index) return std::nullopt;
    DropGap gap{{}, true};
    for (const auto& name : pending->names) gap.items.push_back(DropHoverItem{false, q(name)});
    return gap;
}

QVariantMap gapToMap(const std::optional<DropGap>& gap) {
    QVariantList items;
    if (gap)
        for (const auto& item : gap->items)
            items.append(
                QVariantMap{{QStringLiteral("isDir"), item.isDir}, {QStringLiteral("name"), item.name}});
    return {
        {QStringLiteral("shown"), gap.has_value()},
        {QStringLiteral("items"), items},
        {QStringLiteral("dimmed"), gap && gap->dimmed},
    };
}

namespace {

bool named(const std::optional<std::string>& id) {
    return id && !id->empty();
}

// The filler a break plays, as its row names it: its own ids when it has
// any, else the room's defaults; nothing for a silent or clap break.
std::string breakFillerText(const protocol::QueueItem& item, const protocol::Room& room,
                            const FillerLibrary& fillers) {
    if (!breakShowsFiller(item)) return {};
    const bool own = named(item.fillerTrackId) || named(item.fillerPlaylistId) || named(item.fillerFolderId);
    const auto& d = room.queueDefaults;
    static const std::vector<protocol::Playlist> kNoPlaylists;
    const FillerPick pick = resolveFillerFromIds(
        fillers.library, fillers.playlists ? *fillers.playlists : kNoPlaylists,
        own ? item.fillerFolderId : d.fillerFolderId, own ? item.fillerPlaylistId : d.fillerPlaylistId,
        own ? item.fillerTrackId : d.fillerTrackId);
    if (!pick.choice() || pick.isNone()) return {};
    const std::string name = embeddedName(pick.name()).toStdString();
    if (pick.choice()->kind() == protocol::FillerChoice::Kind::track) return name;
    return "from " + name;
}

// What a row shows of its item alone (and of the people and the room's
// defaults).
QueueRowTexts buildItemTexts(const protocol::QueueItem& item, const QueueTextSource& source) {
    QueueRowTexts row;
    const auto& names = source.names;
    const auto name = names.find(item.addedByUserId);
    row.addedByText =
        QStringLiteral("Added by ") + embeddedName(name != names.end() ? name->second : item.addedByUserId);
    if (item.kind == protocol::QueueItemKind::spacer) {
        row.breakText = q(breakMainText(item));
        row.clapBreak = item.spacer && item.spacer->mode == protocol::SpacerMode::clap;
        if (const auto beeps = breakBeepsText(item); !beeps.empty()) row.breakText += q(" · " + beeps);
        if (const auto filler = breakFillerText(item, *source.room, source.fillers); !filler.empty())
            row.breakText += q(" · " + filler);
    } else if (item.track) {
        const auto& t = item.track->common();
        row.title = q(t.title);
        row.coverUrl = q(t.coverUrl.value_or(""));
        if (const auto dot = sourceDotColor(*item.track)) row.sourceDotColor = QColor::fromRgba(*dot);
    }
    row.metaText = q(metaFolderArtist(item));
    row.bpmText = q(bpmText(item));
    row.durationText = q(trackDurationText(item));
    row.isRandom = item.randomSource.has_value();
    if (row.isRandom) row.rerollTooltip = q(rerollTooltip(item));
    row.customized = itemHasOverrides(item);
    return row;
}

// Whether rows of two builds name an unchanged item alike: the same
// people's names, defaults and fillers.
bool sameNaming(const QueueTextSource& a, const QueueTextSource& b) {
    if (&a == &b) return true;
    return a.fillers.library == b.fillers.library && a.fillers.playlists == b.fillers.playlists &&
           sameMemberNames(a.room->members, b.room->members) &&
           a.room->queueDefaults == b.room->queueDefaults;
}

}  // namespace

const protocol::QueueItem* QueueRowData::item() const {
    if (!source || !source->room || itemIndex >= source->room->queue.size()) return nullptr;
    return &source->room->queue[itemIndex];
}

const QueueRowTexts& QueueRowData::texts() const {
    if (!texts_) {
        static const QueueRowTexts kNone;
        const protocol::QueueItem* from = item();
        if (!from) return kNone;
        texts_ = std::make_shared<const QueueRowTexts>(buildItemTexts(*from, *source));
        ++source->textsBuilt;
    }
    return *texts_;
}

namespace {

bool sameFrame(const std::shared_ptr<const FrameSpec>& a, const std::shared_ptr<const FrameSpec>& b) {
    return a == b || (a && b && *a == *b);
}

}  // namespace

bool QueueRowData::sameState(const QueueRowData& o) const {
    return itemId == o.itemId && isBreak == o.isBreak && active == o.active && dimmed == o.dimmed &&
           hidden == o.hidden && showsRow == o.showsRow && entering == o.entering && exiting == o.exiting &&
           sameFrame(heatFrame, o.heatFrame) && sameFrame(innerFrame, o.innerFrame) &&
           gapAbove == o.gapAbove && gapBelow == o.gapBelow && queueIndex == o.queueIndex;
}

bool QueueRowData::operator==(const QueueRowData& o) const {
    return sameState(o) && texts() == o.texts();
}

std::vector<QueueRowData> buildQueueRows(const QueueRowsInput& in, const DropHover& hover) {
    std::vector<QueueRowData> out;
    if (!in.room) return out;
    static const CollapsedGroups kNone;
    auto source = std::make_shared<QueueTextSource>();
    source->room =
        in.sharedRoom.get() == in.room ? in.sharedRoom : std::make_shared<const protocol::Room>(*in.room);
    source->fillers = in.fillers;
    source->fillersHeld = in.fillersHeld;
    const auto& room = *source->room;
    for (const auto& m : room.members) source->names.emplace(m.userId, m.displayName);
    auto frames = buildRowFrames(room, in.collapsed ? *in.collapsed : kNone, in.positionMs);
    static const std::optional<PendingDrop> kNoDrop;
    const auto& pending = in.tracker ? in.tracker->pendingDrop() : kNoDrop;
    const std::shared_ptr<const QueueTextSource> shared = std::move(source);
    std::shared_ptr<const FrameSpec> lastHeat;
    std::shared_ptr<const FrameSpec> lastInner;
    const auto share = [](std::optional<FrameSpec>&& frame, std::shared_ptr<const FrameSpec>& last) {
        if (!frame) return std::shared_ptr<const FrameSpec>();
        if (!last || !(*last == *frame)) last = std::make_shared<const FrameSpec>(std::move(*frame));
        return last;
    };
    out.resize(room.queue.size());
    for (std::size_t i = 0; i < room.queue.size(); ++i) {
        const auto& item = room.queue[i];
        QueueRowData& row = out[i];
        row.itemId = q(item.id);
        row.isBreak = item.kind == protocol::QueueItemKind::spacer;
        row.source = shared;
        row.itemIndex = i;
        row.active = room.activeItemId && *room.activeItemId == item.id;
        auto& f = frames[i];
        row.dimmed = f.dimmed;
        row.hidden = f.hidden;
        row.showsRow = f.showsRow;
        row.heatFrame = share(std::move(f.heat), lastHeat);
        row.innerFrame = share(std::move(f.inner), lastInner);
        if (in.tracker) {
            row.entering = in.tracker->isEntering(item.id, i);
            row.exiting = in.tracker->isExiting(item.id);
        }
        const auto index = static_cast<std::int64_t>(i);
        row.gapAbove = dropGapAt(index, hover.index, hover.items, pending);
        if (i + 1 == room.queue.size())
            row.gapBelow = dropGapAt(index + 1, hover.index, hover.items, pending);
    }
    return out;
}

QueueRowsModel::QueueRowsModel(QObject* parent) : QAbstractListModel(parent) {}

int QueueRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant QueueRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= static_cast<int>(rows_.size())) return {};
    return roleValue(rowAt(rows_[static_cast<std::size_t>(index.row())]), role);
}

QVariant QueueRowsModel::roleValue(const QueueRowData& r, int role) {
    switch (role) {
        case ItemIdRole:
            return r.itemId;
        case IsBreakRole:
            return r.isBreak;
        case TitleRole:
            return r.texts().title;
        case MetaTextRole:
            return r.texts().metaText;
        case BpmTextRole:
            return r.texts().bpmText;
        case DurationTextRole:
            return r.texts().durationText;
        case AddedByTextRole:
            return r.texts().addedByText;
        case CoverUrlRole:
            return r.texts().coverUrl;
        case SourceDotColorRole:
            return r.texts().sourceDotColor;
        case IsRandomRole:
            return r.texts().isRandom;
        case RerollTooltipRole:
            return r.texts().rerollTooltip;
        case CustomizedRole:
            return r.texts().customized;
        case BreakTextRole:
            return r.texts().breakText;
        case ClapBreakRole:
            return r.texts().clapBreak;
        case ActiveRole:
            return r.active;
        case DimmedRole:
            return r.dimmed;
        case HiddenRole:
            return r.hidden;
        case ShowsRowRole:
            return r.showsRow;
        case EnteringRole:
            return r.entering;
        case ExitingRole:
            return r.exiting;
        case HeatFrameRole:
            return r.heatFrame ? frameToMap(*r.heatFrame) : QVariantMap();
        case InnerFrameRole:
            return r.innerFrame ? frameToMap(*r.innerFrame) : QVariantMap();
        case GapAboveRole:
            return gapToMap(r.gapAbove);
        case GapBelowRole:
            return gapToMap(r.gapBelow);
        default:
            return {};
    }
}

QHash<int, QByteArray> QueueRowsModel::roleNames() const {
    return {
        {ItemIdRole, "itemId"},
        {IsBreakRole, "isBreak"},
        {TitleRole, "title"},
        {MetaTextRole, "metaText"},
        {BpmTextRole, "bpmText"},
        {DurationTextRole, "durationText"},
        {AddedByTextRole, "addedByText"},
        {CoverUrlRole, "coverUrl"},
        {SourceDotColorRole, "sourceDotColor"},
        {IsRandomRole, "isRandom"},
        {RerollTooltipRole, "rerollTooltip"},
        {CustomizedRole, "customized"},
        {BreakTextRole, "breakText"},
        {ClapBreakRole, "clapBreak"},
        {ActiveRole, "active"},
        {DimmedRole, "dimmed"},
        {HiddenRole, "hidden"},
        {ShowsRowRole, "showsRow"},
        {EnteringRole, "entering"},
        {ExitingRole, "exiting"},
        {HeatFrameRole, "heatFrame"},
        {InnerFrameRole, "innerFrame"},
        {GapAboveRole, "gapAbove"},
        {GapBelowRole, "gapBelow"},
    };
}

int QueueRowsModel::indexOfId(const QString& id) const {
    for (std::size_t i = 0; i < all_.size(); ++i)
        if (all_[i].itemId == id) return static_cast<int>(i);
    return -1;
}

std::vector<QueueRowData> QueueRowsModel::listRows() const {
    std::vector<QueueRowData> out;
    out.reserve(rows_.size());
    for (const ListRow& row : rows_) out.push_back(rowAt(row));
    return out;
}

std::size_t QueueRowsModel::textsBuilt() const {
    return textsBuiltBefore_ + (all_.empty() || !all_.front().source ? 0 : all_.front().source->textsBuilt);
}

int QueueRowsModel::listIndexOf(int queueIndex) const {
    if (queueIndex < 0) return -1;
    const auto after = std::upper_bound(rows_.begin(), rows_.end(), queueIndex,
                                        [this](int q, const ListRow& r) { return q < rowAt(r).queueIndex; });
    return static_cast<int>(after - rows_.begin()) - 1;
}

int QueueRowsModel::queueIndexAt(int listRow) const {
    if (listRow < 0 || listRow >= static_cast<int>(rows_.size())) return -1;
    return rowAt(rows_[static_cast<std::size_t>(listRow)]).queueIndex;
}

void QueueRowsModel::updateProgress(
    const std::function<std::optional<GroupProgress>(const FrameSpec&)>& progressOf) {
    const auto refresh = [&](std::shared_ptr<const FrameSpec>& frame) {
        if (!frame || !frame->collapsed || !frame->progress) return false;
        auto next = progressOf(*frame);
        if (next == frame->progress) return false;
        auto moved = std::make_shared<FrameSpec>(*frame);
        moved->progress = std::move(next);
        frame = std::move(moved);
        return true;
    };
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].previous) continue;  // an update runs; it ends on fresh frames
        QueueRowData& row = all_[static_cast<std::size_t>(rows_[i].index)];
        QList<int> roles;
        if (refresh(row.heatFrame)) roles.append(HeatFrameRole);
        if (refresh(row.innerFrame)) roles.append(InnerFrameRole);
        if (roles.isEmpty()) continue;
        const auto idx = index(static_cast<int>(i));
        Q_EMIT dataChanged(idx, idx, roles);
    }
}

QList<int> QueueRowsModel::changedRoles(const QueueRowData& was, const QueueRowData& fresh,
                                        bool textsKept) const {
    QList<int> roles;
    const auto check = [&roles](bool same, int role) {
        if (!same) roles.append(role);
    };
    // Another item: everything may differ, and nothing is built to compare.
    if (was.itemId != fresh.itemId) {
        for (int role = ItemIdRole; role <= GapBelowRole; ++role) roles.append(role);
        return roles;
    }
    check(was.isBreak == fresh.isBreak, IsBreakRole);
    // Texts never read were never shown: nothing to tell, nothing to build.
    if (was.textsBuilt() && !fresh.textsBuilt()) {
        const bool sameItem = was.source == fresh.source && was.itemIndex == fresh.itemIndex;
        if (textsKept && (sameItem || (was.item() && fresh.item() && *was.item() == *fresh.item())))
            fresh.texts_ = was.texts_;
    }
    if (was.textsBuilt() && was.texts_ != fresh.texts_) {
        const QueueRowTexts& a = was.texts();
        const QueueRowTexts& b = fresh.texts();
        check(a.title == b.title, TitleRole);
        check(a.metaText == b.metaText, MetaTextRole);
        check(a.bpmText == b.bpmText, BpmTextRole);
        check(a.durationText == b.durationText, DurationTextRole);
        check(a.addedByText == b.addedByText, AddedByTextRole);
        check(a.coverUrl == b.coverUrl, CoverUrlRole);
        check(a.sourceDotColor == b.sourceDotColor, SourceDotColorRole);
        check(a.isRandom == b.isRandom, IsRandomRole);
        check(a.rerollTooltip == b.rerollTooltip, RerollTooltipRole);
        check(a.customized == b.customized, CustomizedRole);
        check(a.breakText == b.breakText, BreakTextRole);
        check(a.clapBreak == b.clapBreak, ClapBreakRole);
    }
    check(was.active == fresh.active, ActiveRole);
    check(was.dimmed == fresh.dimmed, DimmedRole);
    check(was.hidden == fresh.hidden, HiddenRole);
    check(was.showsRow == fresh.showsRow, ShowsRowRole);
    check(was.entering == fresh.entering, EnteringRole);
    check(was.exiting == fresh.exiting, ExitingRole);
    check(sameFrame(was.heatFrame, fresh.heatFrame), HeatFrameRole);
    check(sameFrame(was.innerFrame, fresh.innerFrame), InnerFrameRole);
    check(was.gapAbove == fresh.gapAbove, GapAboveRole);
    check(was.gapBelow == fresh.gapBelow, GapBelowRole);
    return roles;
}

namespace {

// A list row's identity: its item's id and which of the rows with that id
// it is, so that a queue naming one item twice keeps both rows apart.
struct RowKey {
    QString id;
    int nth = 0;
    bool operator==(const RowKey&) const = default;
};

struct RowKeyHash {
    std::size_t operator()(const RowKey& k) const {
        return qHash(k.id) ^ (static_cast<std::size_t>(k.nth) * 0x9e3779b97f4a7c15ULL);
    }
};

class RowKeys {
public:
    RowKey next(const QString& id) { return RowKey{id, seen_[id]++}; }

private:
    std::unordered_map<QString, int> seen_;
};

}  // namespace

void QueueRowsModel::update(std::vector<QueueRowData> all) {
    std::vector<std::size_t> shown;
    shown.reserve(all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        all[i].queueIndex = static_cast<int>(i);
        if (!all[i].hidden) shown.push_back(i);
    }
    const QueueTextSource* was = all_.empty() ? nullptr : all_.front().source.get();
    const QueueTextSource* now = all.empty() ? nullptr : all.front().source.get();
    const bool textsKept = was && now && sameNaming(*was, *now);
    // The list's rows stand for the last build's until the update reaches
    // them: the view may read any of them while it hears of the others.
    previous_ = std::move(all_);
    all_ = std::move(all);
    for (ListRow& row : rows_) row.previous = true;
    // A push changes a few rows of a long queue: the rows that show the same
    // at both ends are left as they are, and only what lies between them is
    // matched by id, moved and compared.
    const auto same = [&](std::size_t listRow, std::size_t index) {
        return changedRoles(rowAt(rows_[listRow]), all_[index], textsKept).isEmpty();
    };
    const std::size_t before = rows_.size();
    std::size_t head = 0;
    while (head < before && head < shown.size() && same(head, shown[head])) ++head;
    std::size_t tail = 0;
    while (tail < before - head && tail < shown.size() - head &&
           same(before - 1 - tail, shown[shown.size() - 1 - tail]))
        ++tail;
    const std::vector<std::size_t> between(shown.begin() + static_cast<std::ptrdiff_t>(head),
                                           shown.end() - static_cast<std::ptrdiff_t>(tail));
    bool indicesMoved = applyBetween(head, before - tail, between, textsKept);
    // Every list row now stands for its row of this build.
    for (std::size_t i = 0; i < shown.size(); ++i) {
        ListRow& row = rows_[i];
        const int index = static_cast<int>(shown[i]);
        if (rowAt(row).queueIndex != index) indicesMoved = true;
        row = ListRow{index, false};
    }
    if (was && was != now) textsBuiltBefore_ += was->textsBuilt;
    std::vector<QueueRowData>().swap(previous_);
    if (indicesMoved) {
        ++indexRevision_;
        Q_EMIT indexRevisionChanged();
    }
}

bool QueueRowsModel::applyBetween(std::size_t from, std::size_t oldEnd, const std::vector<std::size_t>& next,
                                  bool textsKept) {
    const auto at = [from](std::size_t i) { return static_cast<int>(from + i); };
    const auto fresh = [&next](std::size_t t) { return ListRow{static_cast<int>(next[t]), false}; };
    // All new or all gone (a room arriving or left): one signal, no matching.
    if (from == oldEnd || next.empty()) {
        if (from < oldEnd) {
            beginRemoveRows({}, at(0), static_cast<int>(oldEnd) - 1);
            rows_.erase(rows_.begin() + at(0), rows_.begin() + static_cast<std::ptrdiff_t>(oldEnd));
            endRemoveRows();
        }
        if (!next.empty()) {
            std::vector<ListRow> arriving;
            arriving.reserve(next.size());
            for (std::size_t t = 0; t < next.size(); ++t) arriving.push_back(fresh(t));
            beginInsertRows({}, at(0), at(next.size()) - 1);
            rows_.insert(rows_.begin() + at(0), arriving.begin(), arriving.end());
            endInsertRows();
        }
        return false;
    }
    // The keys of the rows between, as the list has them now.
    std::vector<RowKey> current;
    current.reserve(oldEnd - from);
    std::unordered_set<QString> listed;
    {
        RowKeys keys;
        for (std::size_t i = from; i < oldEnd; ++i) {
            const QString& id = rowAt(rows_[i]).itemId;
            current.push_back(keys.next(id));
            listed.insert(id);
        }
    }
    // The new rows each list row goes to. Only an id the list has can match
    // one: a push that fills the queue looks each new id up once, among the
    // few rows there were, and keys none of them.
    std::unordered_map<RowKey, std::size_t, RowKeyHash> target;
    {
        RowKeys keys;
        for (std::size_t t = 0; t < next.size(); ++t) {
            const QString& id = all_[next[t]].itemId;
            if (listed.count(id)) target.emplace(keys.next(id), t);
        }
    }
    std::vector<char> matched(next.size(), 0);
    for (const auto& key : current)
        if (const auto found = target.find(key); found != target.end()) matched[found->second] = 1;

    // Rows that left, from the bottom so the indices above stay valid.
    for (auto i = static_cast<std::ptrdiff_t>(current.size()) - 1; i >= 0; --i) {
        if (target.count(current[static_cast<std::size_t>(i)])) continue;
        auto first = i;
        while (first > 0 && !target.count(current[static_cast<std::size_t>(first - 1)])) --first;
        beginRemoveRows({}, at(static_cast<std::size_t>(first)), at(static_cast<std::size_t>(i)));
        rows_.erase(rows_.begin() + at(static_cast<std::size_t>(first)),
                    rows_.begin() + at(static_cast<std::size_t>(i)) + 1);
        current.erase(current.begin() + first, current.begin() + i + 1);
        endRemoveRows();
        i = first;
    }

    // The rows that keep their relative order stay put; every other row
    // moves once, straight behind the row that precedes it in the new order,
    // and new rows are inserted there. Placing them in the order of their new
    // index keeps each placed row's predecessor already in place. Each list
    // row is known here by the index of the new row it becomes.
    std::vector<std::size_t> targets;
    targets.reserve(current.size());
    for (const auto& key : current) targets.push_back(target.at(key));
    std::vector<char> stationary(next.size(), 0);
    for (const auto i : longestIncreasing(targets)) stationary[targets[i]] = 1;
    const auto currentIndex = [&targets](std::size_t t) {
        const auto found = std::find(targets.begin(), targets.end(), t);
        return found == targets.end() ? -1 : static_cast<int>(found - targets.begin());
    };
    for (std::size_t t = 0; t < next.size(); ++t) {
        if (stationary[t]) continue;
        const int dest = t == 0 ? 0 : currentIndex(t - 1) + 1;
        if (!matched[t]) {
            // New rows side by side go in at once: a folded group opening
            // brings back hundreds, and the list lays out once for them.
            std::size_t end = t + 1;
            while (end < next.size() && !matched[end]) ++end;
            std::vector<ListRow> arriving;
            arriving.reserve(end - t);
            std::vector<std::size_t> placed;
            placed.reserve(end - t);
            for (std::size_t u = t; u < end; ++u) {
                arriving.push_back(fresh(u));
                placed.push_back(u);
            }
            beginInsertRows({}, at(static_cast<std::size_t>(dest)),
                            at(static_cast<std::size_t>(dest)) + static_cast<int>(end - t) - 1);
            rows_.insert(rows_.begin() + at(static_cast<std::size_t>(dest)), arriving.begin(),
                         arriving.end());
            targets.insert(targets.begin() + dest, placed.begin(), placed.end());
            endInsertRows();
            t = end - 1;
            continue;
        }
        const int src = currentIndex(t);
        if (src == dest || src + 1 == dest) continue;  // already right behind its predecessor
        beginMoveRows({}, at(static_cast<std::size_t>(src)), at(static_cast<std::size_t>(src)), {},
                      at(static_cast<std::size_t>(dest)));
        const int landing = dest > src ? dest - 1 : dest;
        const ListRow row = rows_[static_cast<std::size_t>(at(static_cast<std::size_t>(src)))];
        rows_.erase(rows_.begin() + at(static_cast<std::size_t>(src)));
        rows_.insert(rows_.begin() + at(static_cast<std::size_t>(landing)), row);
        targets.erase(targets.begin() + src);
        targets.insert(targets.begin() + landing, t);
        endMoveRows();
    }

    // Same rows in the same order now; report what changed inside them.
    bool indicesMoved = false;
    for (std::size_t t = 0; t < next.size(); ++t) {
        ListRow& row = rows_[from + t];
        if (!row.previous) continue;  // arrived with this update
        const QueueRowData& was = rowAt(row);
        const QueueRowData& now = all_[next[t]];
        if (was.queueIndex != now.queueIndex) indicesMoved = true;
        const QList<int> roles = changedRoles(was, now, textsKept);
        row = fresh(t);
        if (roles.isEmpty()) continue;
        const auto idx = index(at(t));
        Q_EMIT dataChanged(idx, idx, roles);
    }
    return indicesMoved;
}

}  // namespace korvanta::queue
