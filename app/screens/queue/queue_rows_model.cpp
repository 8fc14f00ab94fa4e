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
// defaults): the texts, built once per item as it is.
void fillItemTexts(QueueRowData& row, const protocol::QueueItem& item, const protocol::Room& room,
                   const std::unordered_map<std::string, std::string>& names, const FillerLibrary& fillers) {
    row.itemId = q(item.id);
    row.isBreak = item.kind == protocol::QueueItemKind::spacer;
    const auto name = names.find(item.addedByUserId);
    row.addedByText =
        QStringLiteral("Added by ") + embeddedName(name != names.end() ? name->second : item.addedByUserId);
    if (row.isBreak) {
        row.breakText = q(breakMainText(item));
        row.clapBreak = item.spacer && item.spacer->mode == protocol::SpacerMode::clap;
        if (const auto beeps = breakBeepsText(item); !beeps.empty()) row.breakText += q(" · " + beeps);
        if (const auto filler = breakFillerText(item, room, fillers); !filler.empty())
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
}

void takeItemTexts(QueueRowData& row, const QueueRowData& from) {
    row.itemId = from.itemId;
    row.isBreak = from.isBreak;
    row.title = from.title;
    row.metaText = from.metaText;
    row.bpmText = from.bpmText;
    row.durationText = from.durationText;
    row.addedByText = from.addedByText;
    row.coverUrl = from.coverUrl;
    row.sourceDotColor = from.sourceDotColor;
    row.isRandom = from.isRandom;
    row.rerollTooltip = from.rerollTooltip;
    row.customized = from.customized;
    row.breakText = from.breakText;
    row.clapBreak = from.clapBreak;
}

// Finds each item's row of the last build: at the same place while the
// queue keeps its order, else by id (indexed once, when first needed).
class RowsBefore {
public:
    RowsBefore(const protocol::Room& room, const QueueRowsBefore& before) : before_(before) {
        usable_ = before.room && before.rows && before.rows->size() == before.room->queue.size() &&
                  sameMemberNames(before.room->members, room.members) &&
                  before.room->queueDefaults == room.queueDefaults;
    }

    const QueueRowData* rowFor(const protocol::QueueItem& item, std::size_t index) {
        if (!usable_) return nullptr;
        const auto& queue = before_.room->queue;
        std::size_t at = index;
        if (at >= queue.size() || queue[at].id != item.id) {
            if (!indexed_) {
                byId_.reserve(queue.size());
                for (std::size_t i = 0; i < queue.size(); ++i) byId_.emplace(queue[i].id, i);
                indexed_ = true;
            }
            const auto found = byId_.find(item.id);
            if (found == byId_.end()) return nullptr;
            at = found->second;
        }
        if (!(queue[at] == item)) return nullptr;
        return &(*before_.rows)[at];
    }

private:
    const QueueRowsBefore& before_;
    bool usable_ = false;
    bool indexed_ = false;
    std::unordered_map<std::string_view, std::size_t> byId_;
};

}  // namespace

std::vector<QueueRowData> buildQueueRows(const QueueRowsInput& in, const DropHover& hover,
                                         const QueueRowsBefore& before, QueueRowsStats* stats) {
    std::vector<QueueRowData> out;
    if (!in.room) return out;
    static const CollapsedGroups kNone;
    const auto& room = *in.room;
    auto frames = buildRowFrames(room, in.collapsed ? *in.collapsed : kNone, in.positionMs);
    std::unordered_map<std::string, std::string> names;
    for (const auto& m : room.members) names.emplace(m.userId, m.displayName);
    RowsBefore rowsBefore(room, before);
    static const std::optional<PendingDrop> kNoDrop;
    const auto& pending = in.tracker ? in.tracker->pendingDrop() : kNoDrop;
    out.reserve(room.queue.size());
    for (std::size_t i = 0; i < room.queue.size(); ++i) {
        const auto& item = room.queue[i];
        QueueRowData row;
        if (const QueueRowData* kept = rowsBefore.rowFor(item, i)) {
            takeItemTexts(row, *kept);
        } else {
            fillItemTexts(row, item, room, names, in.fillers);
            if (stats) ++stats->textsBuilt;
        }
        row.active = room.activeItemId && *room.activeItemId == item.id;
        auto& f = frames[i];
        row.dimmed = f.dimmed;
        row.hidden = f.hidden;
        row.showsRow = f.showsRow;
        row.heatFrame = std::move(f.heat);
        row.innerFrame = std::move(f.inner);
        if (in.tracker) {
            row.entering = !in.tracker->entering().empty() && in.tracker->entering().count(item.id) > 0;
            row.exiting = !in.tracker->exiting().empty() && in.tracker->exiting().count(item.id) > 0;
        }
        const auto index = static_cast<std::int64_t>(i);
        row.gapAbove = dropGapAt(index, hover.index, hover.items, pending);
        if (i + 1 == room.queue.size())
            row.gapBelow = dropGapAt(index + 1, hover.index, hover.items, pending);
        out.push_back(std::move(row));
    }
    return out;
}

QueueRowsModel::QueueRowsModel(QObject* parent) : QAbstractListModel(parent) {}

int QueueRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant QueueRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= static_cast<int>(rows_.size())) return {};
    return roleValue(rows_[static_cast<std::size_t>(index.row())], role);
}

QVariant QueueRowsModel::roleValue(const QueueRowData& r, int role) {
    switch (role) {
        case ItemIdRole:
            return r.itemId;
        case IsBreakRole:
            return r.isBreak;
        case TitleRole:
            return r.title;
        case MetaTextRole:
            return r.metaText;
        case BpmTextRole:
            return r.bpmText;
        case DurationTextRole:
            return r.durationText;
        case AddedByTextRole:
            return r.addedByText;
        case CoverUrlRole:
            return r.coverUrl;
        case SourceDotColorRole:
            return r.sourceDotColor;
        case IsRandomRole:
            return r.isRandom;
        case RerollTooltipRole:
            return r.rerollTooltip;
        case CustomizedRole:
            return r.customized;
        case BreakTextRole:
            return r.breakText;
        case ClapBreakRole:
            return r.clapBreak;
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

int QueueRowsModel::listIndexOf(int queueIndex) const {
    if (queueIndex < 0) return -1;
    const auto after = std::upper_bound(rows_.begin(), rows_.end(), queueIndex,
                                        [](int q, const QueueRowData& r) { return q < r.queueIndex; });
    return static_cast<int>(after - rows_.begin()) - 1;
}

int QueueRowsModel::queueIndexAt(int listRow) const {
    if (listRow < 0 || listRow >= static_cast<int>(rows_.size())) return -1;
    return rows_[static_cast<std::size_t>(listRow)].queueIndex;
}

void QueueRowsModel::updateProgress(
    const std::function<std::optional<GroupProgress>(const FrameSpec&)>& progressOf) {
    const auto refresh = [&](std::optional<FrameSpec>& frame) {
        if (!frame || !frame->collapsed || !frame->progress) return false;
        auto next = progressOf(*frame);
        if (next == frame->progress) return false;
        frame->progress = std::move(next);
        return true;
    };
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        QueueRowData& row = rows_[i];
        QList<int> roles;
        if (refresh(row.heatFrame)) roles.append(HeatFrameRole);
        if (refresh(row.innerFrame)) roles.append(InnerFrameRole);
        if (roles.isEmpty()) continue;
        if (row.queueIndex >= 0 && static_cast<std::size_t>(row.queueIndex) < all_.size()) {
            QueueRowData& kept = all_[static_cast<std::size_t>(row.queueIndex)];
            kept.heatFrame = row.heatFrame;
            kept.innerFrame = row.innerFrame;
        }
        const auto idx = index(static_cast<int>(i));
        Q_EMIT dataChanged(idx, idx, roles);
    }
}

namespace {

// Whether two rows show the same, wherever each stands in the queue.
bool sameShown(const QueueRowData& a, QueueRowData& b) {
    const int keep = b.queueIndex;
    b.queueIndex = a.queueIndex;
    const bool same = a == b;
    b.queueIndex = keep;
    return same;
}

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
    // A push changes a few rows of a long queue: the rows that show the same
    // at both ends are left as they are, and only what lies between them is
    // matched by id, moved and compared.
    const std::size_t before = rows_.size();
    std::size_t head = 0;
    while (head < before && head < shown.size() && sameShown(rows_[head], all[shown[head]])) ++head;
    std::size_t tail = 0;
    while (tail < before - head && tail < shown.size() - head &&
           sameShown(rows_[before - 1 - tail], all[shown[shown.size() - 1 - tail]]))
        ++tail;
    const std::vector<std::size_t> between(shown.begin() + static_cast<std::ptrdiff_t>(head),
                                           shown.end() - static_cast<std::ptrdiff_t>(tail));
    bool indicesMoved = applyBetween(head, before - tail, between, all);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const int index = static_cast<int>(shown[i]);
        if (rows_[i].queueIndex == index) continue;
        rows_[i].queueIndex = index;
        indicesMoved = true;
    }
    all_ = std::move(all);
    if (indicesMoved) {
        ++indexRevision_;
        Q_EMIT indexRevisionChanged();
    }
}

bool QueueRowsModel::applyBetween(std::size_t from, std::size_t oldEnd, const std::vector<std::size_t>& next,
                                  const std::vector<QueueRowData>& all) {
    const auto at = [from](std::size_t i) { return static_cast<int>(from + i); };
    // All new or all gone (a room arriving or left): one signal, no matching.
    if (from == oldEnd || next.empty()) {
        if (from < oldEnd) {
            beginRemoveRows({}, at(0), static_cast<int>(oldEnd) - 1);
            rows_.erase(rows_.begin() + at(0), rows_.begin() + static_cast<std::ptrdiff_t>(oldEnd));
            endRemoveRows();
        }
        if (!next.empty()) {
            std::vector<QueueRowData> arriving;
            arriving.reserve(next.size());
            for (const auto index : next) arriving.push_back(all[index]);
            beginInsertRows({}, at(0), at(next.size()) - 1);
            rows_.insert(rows_.begin() + at(0), std::make_move_iterator(arriving.begin()),
                         std::make_move_iterator(arriving.end()));
            endInsertRows();
        }
        return false;
    }
    // The keys of the rows between, as the list has them now.
    std::vector<RowKey> current;
    current.reserve(oldEnd - from);
    {
        RowKeys keys;
        for (std::size_t i = from; i < oldEnd; ++i) current.push_back(keys.next(rows_[i].itemId));
    }
    std::vector<RowKey> wanted;
    wanted.reserve(next.size());
    {
        RowKeys keys;
        for (const auto index : next) wanted.push_back(keys.next(all[index].itemId));
    }
    std::unordered_map<RowKey, std::size_t, RowKeyHash> target;
    target.reserve(wanted.size());
    for (std::size_t t = 0; t < wanted.size(); ++t) target.emplace(wanted[t], t);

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
    // index keeps each placed row's predecessor already in place.
    std::vector<std::size_t> targets;
    targets.reserve(current.size());
    for (const auto& key : current) targets.push_back(target.at(key));
    std::vector<char> stationary(wanted.size(), 0);
    for (const auto i : longestIncreasing(targets)) stationary[targets[i]] = 1;
    const std::unordered_set<RowKey, RowKeyHash> existing(current.begin(), current.end());
    const auto currentIndex = [&](const RowKey& key) {
        const auto found = std::find(current.begin(), current.end(), key);
        return found == current.end() ? -1 : static_cast<int>(found - current.begin());
    };
    for (std::size_t t = 0; t < wanted.size(); ++t) {
        if (stationary[t]) continue;
        const int dest = t == 0 ? 0 : currentIndex(wanted[t - 1]) + 1;
        const int src = currentIndex(wanted[t]);
        if (src < 0) {
            // New rows side by side go in at once: a folded group opening
            // brings back hundreds, and the list lays out once for them.
            std::size_t end = t + 1;
            while (end < wanted.size() && !existing.count(wanted[end])) ++end;
            std::vector<QueueRowData> arriving;
            arriving.reserve(end - t);
            for (std::size_t u = t; u < end; ++u) arriving.push_back(all[next[u]]);
            beginInsertRows({}, at(static_cast<std::size_t>(dest)),
                            at(static_cast<std::size_t>(dest)) + static_cast<int>(end - t) - 1);
            rows_.insert(rows_.begin() + at(static_cast<std::size_t>(dest)),
                         std::make_move_iterator(arriving.begin()), std::make_move_iterator(arriving.end()));
            current.insert(current.begin() + dest, wanted.begin() + static_cast<std::ptrdiff_t>(t),
                           wanted.begin() + static_cast<std::ptrdiff_t>(end));
            endInsertRows();
            t = end - 1;
            continue;
        }
        if (src == dest || src + 1 == dest) continue;  // already right behind its predecessor
        beginMoveRows({}, at(static_cast<std::size_t>(src)), at(static_cast<std::size_t>(src)), {},
                      at(static_cast<std::size_t>(dest)));
        const int landing = dest > src ? dest - 1 : dest;
        auto row = std::move(rows_[static_cast<std::size_t>(at(static_cast<std::size_t>(src)))]);
        rows_.erase(rows_.begin() + at(static_cast<std::size_t>(src)));
        rows_.insert(rows_.begin() + at(static_cast<std::size_t>(landing)), std::move(row));
        auto key = std::move(current[static_cast<std::size_t>(src)]);
        current.erase(current.begin() + src);
        current.insert(current.begin() + landing, std::move(key));
        endMoveRows();
    }

    // Same rows in the same order now; report what changed inside them.
    bool indicesMoved = false;
    for (std::size_t t = 0; t < next.size(); ++t) {
        QueueRowData& row = rows_[from + t];
        const QueueRowData& fresh = all[next[t]];
        if (row.queueIndex != fresh.queueIndex) {
            row.queueIndex = fresh.queueIndex;
            indicesMoved = true;
        }
        if (row == fresh) continue;
        QList<int> roles;
        for (int role = ItemIdRole; role <= GapBelowRole; ++role)
            if (roleValue(row, role) != roleValue(fresh, role)) roles.append(role);
        row = fresh;
        const auto idx = index(at(t));
        Q_EMIT dataChanged(idx, idx, roles);
    }
    return indicesMoved;
}

}  // namespace korvanta::queue
