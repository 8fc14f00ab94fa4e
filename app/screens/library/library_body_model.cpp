#include "library_body_model.h"
#include "library_text.h"

#include "library_format.h"
#include "library_import.h"
#include "library_viewed_status.h"
#include "platform/clock.h"

#include <QVariantMap>

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <unordered_set>

namespace korvanta::library {

QString lineToneName(LineTone tone) {
    switch (tone) {
        case LineTone::plain:
            return QStringLiteral("plain");
        case LineTone::accent:
            return QStringLiteral("accent");
        case LineTone::fault:
            return QStringLiteral("fault");
    }
    return QStringLiteral("plain");
}

namespace {

ItemLine syncLine(const protocol::Folder& folder, std::int64_t nowEpochMs) {
    if (!folder.lockedSource) return {};
    return {lockedFolderStatus(folder, nowEpochMs),
            lockedFolderStatusIsFault(folder) ? LineTone::fault : LineTone::plain};
}

ItemLine targetLine(const protocol::Folder& folder) {
    if (auto line = folderTargetLine(folder)) return {*line, LineTone::accent};
    return {};
}

}  // namespace

ItemLine folderTileLine(const protocol::Folder& folder, std::int64_t nowEpochMs) {
    // A tile has room for one line: the sync's news comes before the tempo.
    if (auto sync = syncLine(folder, nowEpochMs); !sync.text.isEmpty()) return sync;
    if (auto target = targetLine(folder); !target.text.isEmpty()) return target;
    return {QStringLiteral("Folder"), LineTone::plain};
}

RowLines folderRowLines(const protocol::Folder& folder, std::int64_t nowEpochMs) {
    return {syncLine(folder, nowEpochMs), targetLine(folder)};
}

RowLines trackRowLines(const protocol::Track& track) {
    return {{}, {trackSubtitle(track, SubtitleOrder::row), LineTone::plain}};
}

namespace {

QString kindName(BodyRowKind kind) {
    switch (kind) {
        case BodyRowKind::banner:
            return QStringLiteral("banner");
        case BodyRowKind::empty:
            return QStringLiteral("empty");
        case BodyRowKind::quickPick:
            return QStringLiteral("quickPick");
        case BodyRowKind::header:
            return QStringLiteral("header");
        case BodyRowKind::folder:
            return QStringLiteral("folder");
        case BodyRowKind::track:
            return QStringLiteral("track");
        case BodyRowKind::folderLine:
            return QStringLiteral("folderLine");
        case BodyRowKind::trackLine:
            return QStringLiteral("trackLine");
        case BodyRowKind::footer:
            return QStringLiteral("footer");
        case BodyRowKind::searchLabel:
            return QStringLiteral("searchLabel");
        case BodyRowKind::searchFolder:
            return QStringLiteral("searchFolder");
        case BodyRowKind::searchTrack:
            return QStringLiteral("searchTrack");
        case BodyRowKind::searchEmpty:
            return QStringLiteral("searchEmpty");
        case BodyRowKind::dropGap:
            return QStringLiteral("dropGap");
    }
    return {};
}

QStringList coversOf(const protocol::Folder& folder) {
    QStringList covers;
    for (const auto& url : folder.previewCovers()) covers << qs(url);
    return covers;
}

QVariantMap folderItem(const protocol::Folder& folder, int index, std::int64_t nowEpochMs) {
    QVariantMap item;
    item[QStringLiteral("syncStatus")] =
        folder.lockedSource ? lockedFolderStatus(folder, nowEpochMs) : QString();
    item[QStringLiteral("syncFault")] = folder.lockedSource && lockedFolderStatusIsFault(folder);
    item[QStringLiteral("id")] = qs(folder.id);
    item[QStringLiteral("title")] = qs(folder.name);
    item[QStringLiteral("index")] = index;
    item[QStringLiteral("targetLine")] = folderTargetLine(folder).value_or(QString());
    item[QStringLiteral("mirrored")] = folder.lockedSource.has_value();
    item[QStringLiteral("covers")] = coversOf(folder);
    // The cover's pill names the target tempo alone.
    const ItemLine line = folderTileLine(folder, nowEpochMs);
    item[QStringLiteral("line")] = line.text;
    item[QStringLiteral("lineTone")] = lineToneName(line.tone);
    item[QStringLiteral("tempoPill")] =
        folder.targetBpm ? QString::number(roundTempo(*folder.targetBpm)) + QStringLiteral(" BPM")
                         : QString();
    return item;
}

QVariantMap trackItem(const protocol::Track& track, bool selected, int index, SubtitleOrder order) {
    QVariantMap item;
    item[QStringLiteral("id")] = qs(track->id);
    item[QStringLiteral("title")] = qs(track->title);
    // A track's one line is its subtitle, in the tile's order.
    item[QStringLiteral("line")] = trackSubtitle(track, order);
    item[QStringLiteral("lineTone")] = lineToneName(LineTone::plain);
    item[QStringLiteral("coverUrl")] = track->coverUrl ? qs(*track->coverUrl) : QString();
    item[QStringLiteral("source")] =
        QString::fromLatin1(track.source().data(), static_cast<int>(track.source().size()));
    item[QStringLiteral("selected")] = selected;
    item[QStringLiteral("index")] = index;
    return item;
}

QVariantMap phantomItem(const DropPhantom& phantom) {
    QVariantList items;
    for (const auto& item : phantom.items) {
        items << QVariantMap{{QStringLiteral("isDir"), item.isDir}, {QStringLiteral("name"), item.name}};
    }
    // The fields of a track tile too, empty, so the tile's bindings hold.
    return {{QStringLiteral("phantom"), true},
            {QStringLiteral("id"), QString()},
            {QStringLiteral("title"), QString()},
            {QStringLiteral("line"), QString()},
            {QStringLiteral("lineTone"), lineToneName(LineTone::plain)},
            {QStringLiteral("coverUrl"), QString()},
            {QStringLiteral("selected"), false},
            {QStringLiteral("index"), -1},
            {QStringLiteral("items"), items},
            {QStringLiteral("dimmed"), phantom.dimmed}};
}

}  // namespace

namespace {

std::vector<BodyRow> searchRows(const BodyInputs& in, const SearchResults& results) {
    std::vector<BodyRow> rows;
    // A failure while the results show is told above them as over a folder.
    if (in.error) rows.push_back({BodyRowKind::banner, "banner", *in.error});
    if (results.empty()) {
        rows.push_back({BodyRowKind::searchEmpty, "search-empty", QStringLiteral("No matches")});
        return rows;
    }
    if (!results.folders.empty()) {
        rows.push_back({BodyRowKind::searchLabel, "search-label-folders", QStringLiteral("Folders")});
        for (const auto& hit : results.folders) {
            BodyRow row{BodyRowKind::searchFolder, "search-folder-" + hit.folder->id, hit.path};
            row.folders.push_back(*hit.folder);
            rows.push_back(std::move(row));
        }
    }
    if (!results.tracks.empty()) {
        rows.push_back({BodyRowKind::searchLabel, "search-label-tracks", QStringLiteral("Tracks")});
        for (const auto& hit : results.tracks) {
            BodyRow row{BodyRowKind::searchTrack, "search-track-" + (*hit.track)->id, hit.subtitle};
            row.tracks.push_back(*hit.track);
            rows.push_back(std::move(row));
        }
    }
    rows.push_back({BodyRowKind::footer, "footer"});
    return rows;
}

}  // namespace

std::vector<BodyRow> bodyRows(const BodyInputs& in, const FolderContents& contents,
                              const SearchResults* results) {
    if (results) return searchRows(in, *results);
    std::vector<BodyRow> rows;
    std::vector<const protocol::Folder*> folders;
    std::vector<const protocol::Track*> tracks;
    for (const auto* f : contents.folders) {
        if (f->id != in.hiddenId) folders.push_back(f);
    }
    for (const auto* t : contents.tracks) {
        if ((*t)->id != in.hiddenId) tracks.push_back(t);
    }
    if (in.error) rows.push_back({BodyRowKind::banner, "banner", *in.error});
    if (folders.empty() && tracks.empty()) {
        BodyRow empty{BodyRowKind::empty, "empty", emptyLibraryTitle(in.folder.has_value(), in.ownerName)};
        empty.detail = emptyLibraryMessage(in.canWrite, !in.ownerName);
        empty.offers = emptyLibraryOffers(in.canWrite, !in.ownerName);
        rows.push_back(std::move(empty));
    }
    if (!in.folder && in.library) {
        auto chips = quickPick(*in.library);
        if (!chips.empty()) {
            BodyRow row{BodyRowKind::quickPick, "quick-pick"};
            row.chips = std::move(chips);
            rows.push_back(std::move(row));
        }
    }
    const int columns = std::max(1, in.columns);
    if (!folders.empty()) {
        rows.push_back({BodyRowKind::header, "header-folders", QStringLiteral("Folders")});
        if (in.grid) {
            for (std::size_t i = 0; i < folders.size(); i += static_cast<std::size_t>(columns)) {
                BodyRow line{BodyRowKind::folderLine, "folder-line-" + std::to_string(i / columns)};
                line.firstIndex = static_cast<int>(i);
                for (std::size_t j = i; j < std::min(folders.size(), i + columns); ++j)
                    line.folders.push_back(*folders[j]);
                rows.push_back(std::move(line));
            }
        } else {
            for (std::size_t i = 0; i < folders.size(); ++i) {
                BodyRow row{BodyRowKind::folder, "folder-" + folders[i]->id};
                row.folders.push_back(*folders[i]);
                rows.push_back(std::move(row));
            }
        }
    }
    if (!tracks.empty()) {
        rows.push_back({BodyRowKind::header, "header-tracks", QStringLiteral("Tracks")});
        const auto isSelected = [&](const protocol::Track& t) { return in.selected.count(t->id) > 0; };
        // The preview takes a cell of the grid, or a row of its own above
        // the track it stands before.
        constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
        const std::size_t phantomAt =
            in.phantom ? std::min<std::size_t>(static_cast<std::size_t>(std::max(0, in.phantom->index)),
                                               tracks.size())
                       : kNone;
        if (in.grid) {
            const std::size_t cells = tracks.size() + (phantomAt != kNone ? 1 : 0);
            for (std::size_t i = 0; i < cells; i += static_cast<std::size_t>(columns)) {
                BodyRow line{BodyRowKind::trackLine, "track-line-" + std::to_string(i / columns)};
                line.firstIndex = static_cast<int>(phantomAt < i ? i - 1 : i);
                for (std::size_t cell = i; cell < std::min(cells, i + columns); ++cell) {
                    if (cell == phantomAt) {
                        line.phantom = in.phantom;
                        line.phantom->index = static_cast<int>(cell - i);
                        continue;
                    }
                    const std::size_t j = phantomAt < cell ? cell - 1 : cell;
                    line.tracks.push_back(*tracks[j]);
                    line.selected.push_back(isSelected(*tracks[j]));
                }
                rows.push_back(std::move(line));
            }
        } else {
            for (std::size_t i = 0; i <= tracks.size(); ++i) {
                if (phantomAt == i) {
                    BodyRow gap{BodyRowKind::dropGap,
                                in.phantom->key.empty() ? "lib-drop-gap" : in.phantom->key};
                    gap.phantom = in.phantom;
                    rows.push_back(std::move(gap));
                }
                if (i == tracks.size()) break;
                BodyRow row{BodyRowKind::track, "track-" + (*tracks[i])->id};
                row.tracks.push_back(*tracks[i]);
                row.selected.push_back(isSelected(*tracks[i]));
                rows.push_back(std::move(row));
            }
        }
    }
    rows.push_back({BodyRowKind::footer, "footer"});
    return rows;
}

int LibraryBodyModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant LibraryBodyModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
    const BodyRow& row = rows_[static_cast<std::size_t>(index.row())];
    const bool oneFolder = row.kind == BodyRowKind::folder || row.kind == BodyRowKind::searchFolder;
    const bool oneTrack = row.kind == BodyRowKind::track || row.kind == BodyRowKind::searchTrack;
    const protocol::Folder* folder = oneFolder ? &row.folders.front() : nullptr;
    const protocol::Track* track = oneTrack ? &row.tracks.front() : nullptr;
    const bool searchHit = row.kind == BodyRowKind::searchFolder || row.kind == BodyRowKind::searchTrack;
    switch (role) {
        case KindRole:
            return kindName(row.kind);
        case KeyRole:
            return qs(row.key);
        case TextRole:
            return row.text;
        case ItemIdRole:
            if (folder) return qs(folder->id);
            if (track) return qs((*track)->id);
            return {};
        case TitleRole:
            if (folder) return qs(folder->name);
            if (track) return qs((*track)->title);
            return {};
        case SubtitleRole:
            if (searchHit) return row.text;
            if (track) return trackSubtitle(*track, SubtitleOrder::row);
            if (row.kind == BodyRowKind::empty) return row.detail;
            return {};
        case CoverUrlRole:
            if (track && (*track)->coverUrl) return qs(*(*track)->coverUrl);
            return {};
        case SourceRole:
            if (track)
                return QString::fromLatin1(track->source().data(), static_cast<int>(track->source().size()));
            return {};
        case SelectedRole:
            return !row.selected.empty() && row.selected.front();
        case IndexRole:
            if (row.kind == BodyRowKind::folderLine || row.kind == BodyRowKind::trackLine)
                return row.firstIndex;
            return {};
        case TargetLineRole:
            if (folder) return folderTargetLine(*folder).value_or(QString());
            return {};
        case MirroredRole:
            return folder && folder->lockedSource.has_value();
        case CoversRole:
            if (folder) return coversOf(*folder);
            return QStringList();
        case ItemsRole: {
            QVariantList items;
            for (std::size_t i = 0; i < row.folders.size() && row.kind == BodyRowKind::folderLine; ++i) {
                items << folderItem(row.folders[i], row.firstIndex + static_cast<int>(i), nowEpochMs());
            }
            for (std::size_t i = 0; i < row.tracks.size() && row.kind == BodyRowKind::trackLine; ++i) {
                if (row.phantom && row.phantom->index == static_cast<int>(i))
                    items << phantomItem(*row.phantom);
                items << trackItem(row.tracks[i], row.selected[i], row.firstIndex + static_cast<int>(i),
                                   SubtitleOrder::tile);
            }
            if (row.kind == BodyRowKind::trackLine && row.phantom &&
                row.phantom->index >= static_cast<int>(row.tracks.size()))
                items << phantomItem(*row.phantom);
            for (const auto& chip : row.chips) {
                QVariantMap item;
                item[QStringLiteral("id")] = qs(chip.folderId);
                item[QStringLiteral("title")] = chip.name;
                item[QStringLiteral("count")] = chip.count;
                items << item;
            }
            return items;
        }
        case SyncStatusRole:
            if (folder && folder->lockedSource) return lockedFolderStatus(*folder, nowEpochMs());
            return QString();
        case SyncFaultRole:
            return folder && folder->lockedSource && lockedFolderStatusIsFault(*folder);
        case PhantomRole:
            if (row.kind == BodyRowKind::dropGap && row.phantom) return phantomItem(*row.phantom);
            return {};
        case DragShiftRole:
            return dragShift(row, static_cast<std::size_t>(index.row()));
        case StatusLineRole:
        case StatusToneRole:
        case DetailLineRole:
        case DetailToneRole: {
            // Only the folder and track rows draw these lines; a search hit
            // has its path or subtitle.
            RowLines lines;
            if (row.kind == BodyRowKind::folder) lines = folderRowLines(*folder, nowEpochMs());
            if (row.kind == BodyRowKind::track) lines = trackRowLines(*track);
            if (role == StatusLineRole) return lines.status.text;
            if (role == StatusToneRole) return lineToneName(lines.status.tone);
            if (role == DetailLineRole) return lines.detail.text;
            return lineToneName(lines.detail.tone);
        }
        case StopIdsRole: {
            QStringList ids;
            if (row.kind == BodyRowKind::folder || row.kind == BodyRowKind::folderLine)
                for (const auto& f : row.folders) ids << qs(f.id);
            if (row.kind != BodyRowKind::track && row.kind != BodyRowKind::trackLine) return ids;
            // A cell of the line holds the place where dropped files land.
            for (std::size_t i = 0; i < row.tracks.size(); ++i) {
                if (row.phantom && row.phantom->index == static_cast<int>(i)) ids << QString();
                ids << qs(row.tracks[i]->id);
            }
            return ids;
        }
        case StopSectionRole:
            if (row.kind == BodyRowKind::folder || row.kind == BodyRowKind::folderLine)
                return QStringLiteral("folders");
            if (row.kind == BodyRowKind::track || row.kind == BodyRowKind::trackLine)
                return QStringLiteral("tracks");
            return QString();
        case UploadOfferedRole:
            return row.kind == BodyRowKind::empty && row.offers.upload;
        case ImportOfferedRole:
            return row.kind == BodyRowKind::empty && row.offers.importLink;
        default:
            return {};
    }
}

QHash<int, QByteArray> LibraryBodyModel::roleNames() const {
    return {{KindRole, "kind"},
            {KeyRole, "rowKey"},
            {TextRole, "text"},
            {ItemIdRole, "itemId"},
            {TitleRole, "title"},
            {SubtitleRole, "subtitle"},
            {CoverUrlRole, "coverUrl"},
            {SourceRole, "source"},
            {SelectedRole, "selected"},
            {IndexRole, "itemIndex"},
            {TargetLineRole, "targetLine"},
            {MirroredRole, "mirrored"},
            {ItemsRole, "items"},
            {CoversRole, "covers"},
            {PhantomRole, "phantom"},
            {SyncStatusRole, "syncStatus"},
            {SyncFaultRole, "syncFault"},
            {DragShiftRole, "dragShift"},
            {StatusLineRole, "statusLine"},
            {StatusToneRole, "statusTone"},
            {DetailLineRole, "detailLine"},
            {DetailToneRole, "detailTone"},
            {UploadOfferedRole, "uploadOffered"},
            {ImportOfferedRole, "importOffered"},
            {StopIdsRole, "stopIds"},
            {StopSectionRole, "stopSection"}};
}

std::int64_t LibraryBodyModel::nowEpochMs() const {
    return clock_ ? clock_->epochMs() : 0;
}

void LibraryBodyModel::update(const BodyInputs& in, const FolderContents& contents,
                              const SearchResults* results) {
    if (last_ && *last_ == in) return;
    last_ = in;
    replaceRows(bodyRows(in, contents, results));
}

void LibraryBodyModel::replaceRows(std::vector<BodyRow> next) {
    std::unordered_set<std::string_view> nextKeys;
    nextKeys.reserve(next.size());
    for (const auto& row : next) nextKeys.insert(row.key);

    // Rows that went, a run at a time from the end.
    for (int end = static_cast<int>(rows_.size()) - 1; end >= 0;) {
        if (nextKeys.count(rows_[static_cast<std::size_t>(end)].key)) {
            --end;
            continue;
        }
        int begin = end;
        while (begin > 0 && !nextKeys.count(rows_[static_cast<std::size_t>(begin - 1)].key)) --begin;
        beginRemoveRows({}, begin, end);
        rows_.erase(rows_.begin() + begin, rows_.begin() + end + 1);
        endRemoveRows();
        end = begin - 1;
    }

    std::unordered_set<std::string> present;
    present.reserve(rows_.size());
    for (const auto& row : rows_) present.insert(row.key);

    for (std::size_t i = 0; i < next.size();) {
        const int at = static_cast<int>(i);
        if (!present.count(next[i].key)) {
            // New rows, a run at a time at their place.
            std::size_t end = i;
            while (end < next.size() && !present.count(next[end].key)) ++end;
            beginInsertRows({}, at, static_cast<int>(end) - 1);
            rows_.insert(rows_.begin() + at, std::make_move_iterator(next.begin() + at),
                         std::make_move_iterator(next.begin() + static_cast<std::ptrdiff_t>(end)));
            endInsertRows();
            i = end;
            continue;
        }
        if (rows_[i].key != next[i].key) {
            std::size_t found = i + 1;
            while (found < rows_.size() && rows_[found].key != next[i].key) ++found;
            if (found == rows_.size()) {
                // A key the library named twice (bad input): the second one
                // comes in as a row of its own.
                beginInsertRows({}, at, at);
                rows_.insert(rows_.begin() + at, std::move(next[i]));
                endInsertRows();
                ++i;
                continue;
            }
            beginMoveRows({}, static_cast<int>(found), static_cast<int>(found), {}, at);
            BodyRow moved = std::move(rows_[found]);
            rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(found));
            rows_.insert(rows_.begin() + at, std::move(moved));
            endMoveRows();
        }
        if (!(rows_[i] == next[i])) {
            rows_[i] = std::move(next[i]);
            Q_EMIT dataChanged(index(at), index(at));
        }
        ++i;
    }
    // Left over only when a key came twice before and fewer times now.
    if (rows_.size() > next.size()) {
        beginRemoveRows({}, static_cast<int>(next.size()), static_cast<int>(rows_.size()) - 1);
        rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(next.size()), rows_.end());
        endRemoveRows();
    }
    int folderStart = -1, trackStart = -1, gapRow = -1;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const auto kind = rows_[i].kind;
        if (kind == BodyRowKind::dropGap) gapRow = int(i);
        if (folderStart < 0 && (kind == BodyRowKind::folder || kind == BodyRowKind::folderLine))
            folderStart = int(i);
        if (trackStart < 0 && (kind == BodyRowKind::track || kind == BodyRowKind::trackLine))
            trackStart = int(i);
    }
    if (folderStart != folderRowsStart_ || trackStart != trackRowsStart_ || gapRow != dropGapRow_) {
        folderRowsStart_ = folderStart;
        trackRowsStart_ = trackStart;
        dropGapRow_ = gapRow;
        Q_EMIT sectionsChanged();
    }
}

// ---- the reorder gap ----

int LibraryBodyModel::rowSectionIndex(std::size_t row) const {
    const auto kind = rows_[row].kind;
    const int at = static_cast<int>(row);
    if (kind == BodyRowKind::folder && folderRowsStart_ >= 0) return at - folderRowsStart_;
    if (kind == BodyRowKind::track && trackRowsStart_ >= 0)
        return at - trackRowsStart_ - (dropGapRow_ > trackRowsStart_ && dropGapRow_ < at ? 1 : 0);
    return -1;
}

std::optional<int> LibraryBodyModel::gridPhantomIndex() const {
    int tracks = 0;
    for (const auto& row : rows_) {
        if (row.kind != BodyRowKind::trackLine) continue;
        if (row.phantom) return tracks + row.phantom->index;
        tracks += static_cast<int>(row.tracks.size());
    }
    return std::nullopt;
}

QVariant LibraryBodyModel::dragShift(const BodyRow& row, std::size_t at) const {
    const bool folders = row.kind == BodyRowKind::folder || row.kind == BodyRowKind::folderLine;
    const bool tracks = row.kind == BodyRowKind::track || row.kind == BodyRowKind::trackLine;
    const bool shifts = gap_ && (folders || tracks) && gap_->folders == folders;
    if (row.kind == BodyRowKind::folder || row.kind == BodyRowKind::track)
        return shifts ? gapShift(*gap_, rowSectionIndex(at)) : 0;
    if (row.kind == BodyRowKind::dropGap) {
        // The track rows above it: the place of the track it stands before.
        const int here = static_cast<int>(at);
        const int before = trackRowsStart_ >= 0 && trackRowsStart_ < here ? here - trackRowsStart_ : 0;
        return gap_ && !gap_->folders ? gapPlaceholderShift(*gap_, before) : 0;
    }
    if (row.kind != BodyRowKind::folderLine && row.kind != BodyRowKind::trackLine) return {};
    // One entry per tile as "items" gives them, the placeholder's included.
    QVariantList cells;
    // Looking for the placeholder walks every line: only a drag's shift needs it, and a
    // line is asked for its shift each time the list shows it.
    const auto phantom = shifts && row.kind == BodyRowKind::trackLine ? gridPhantomIndex() : std::nullopt;
    const int count = static_cast<int>(folders ? row.folders.size() : row.tracks.size());
    for (int i = 0; i < count; ++i) {
        if (row.phantom && row.phantom->index == i) cells << 0;
        cells << (shifts ? gapCellShift(*gap_, row.firstIndex + i, phantom) : 0);
    }
    if (row.phantom && row.phantom->index >= count) cells << 0;
    return cells;
}

int LibraryBodyModel::sectionIndexAt(int row, int column, bool folders) const {
    if (row < 0 || row >= rowCount()) return -1;
    const BodyRow& r = rows_[static_cast<std::size_t>(row)];
    if (folders) {
        if (r.kind == BodyRowKind::folder) return rowSectionIndex(static_cast<std::size_t>(row));
        if (r.kind != BodyRowKind::folderLine || r.folders.empty()) return -1;
        return r.firstIndex + std::clamp(column, 0, static_cast<int>(r.folders.size()) - 1);
    }
    if (r.kind == BodyRowKind::track) return rowSectionIndex(static_cast<std::size_t>(row));
    // The placeholder row stands before the track that follows it.
    if (r.kind == BodyRowKind::dropGap) {
        for (std::size_t i = static_cast<std::size_t>(row) + 1; i < rows_.size(); ++i) {
            if (rows_[i].kind == BodyRowKind::track) return rowSectionIndex(i);
        }
        return -1;
    }
    if (r.kind != BodyRowKind::trackLine) return -1;
    // The grid counts the placeholder as a cell; the section does not.
    int tracks = 0, cells = 0, lineStart = 0;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].kind != BodyRowKind::trackLine) continue;
        const int size = static_cast<int>(rows_[i].tracks.size()) + (rows_[i].phantom ? 1 : 0);
        if (static_cast<int>(i) == row) lineStart = cells;
        tracks += static_cast<int>(rows_[i].tracks.size());
        cells += size;
    }
    const int lineCells = static_cast<int>(r.tracks.size()) + (r.phantom ? 1 : 0);
    if (tracks == 0 || lineCells == 0) return -1;
    const int cell = lineStart + std::clamp(column, 0, lineCells - 1);
    const auto phantom = gridPhantomIndex();
    if (const auto indices = withoutPhantom(cell, cell, phantom, tracks)) return indices->to;
    // Over the placeholder itself: the track it stands before.
    return std::min(cell, tracks - 1);
}

void LibraryBodyModel::setReorderGap(std::optional<ReorderGap> gap) {
    if (gap == gap_) return;
    gap_ = gap;
    if (!rows_.empty()) Q_EMIT dataChanged(index(0), index(rowCount() - 1), {DragShiftRole});
}

}  // namespace korvanta::library
