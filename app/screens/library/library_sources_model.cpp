#include "library_sources_model.h"

#include <algorithm>

namespace korvanta::library {

namespace {
QString glyphOf(const QString& icon) {
    if (icon == QStringLiteral("library_music")) return QStringLiteral("\ue030");
    if (icon == QStringLiteral("queue_music")) return QStringLiteral("\ue03d");
    if (icon == QStringLiteral("sync")) return QStringLiteral("\ue627");
    if (icon == QStringLiteral("album")) return QStringLiteral("\ue019");
    return {};
}
}  // namespace

int LibrarySourceTabsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(tiles_.size());
}

QVariant LibrarySourceTabsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
    const SourceTile& t = tiles_[static_cast<std::size_t>(index.row())];
    switch (role) {
        case TabRole:
            return static_cast<int>(t.tab);
        case TitleRole:
            return t.title;
        case GlyphRole:
            return glyphOf(t.icon);
        case AccentRole:
            // None: the view's muted text colour.
            return t.accentArgb ? QColor::fromRgba(t.accentArgb) : QColor(Qt::transparent);
        case PillRole:
            return shortenSublabel(t.sublabel);
        case NeedsLinkRole:
            return t.needsLink;
        case SelectedRole:
            return t.tab == selected_;
        default:
            return {};
    }
}

QHash<int, QByteArray> LibrarySourceTabsModel::roleNames() const {
    return {{TabRole, "tab"},          {TitleRole, "title"}, {GlyphRole, "glyph"},
            {AccentRole, "accent"},    {PillRole, "pill"},   {NeedsLinkRole, "needsLink"},
            {SelectedRole, "selected"}};
}

void LibrarySourceTabsModel::update(std::vector<SourceTile> tiles, LibraryTab selected) {
    // The tiles keep their order; only the last (Apple Music) comes and goes.
    const auto common = std::min(tiles.size(), tiles_.size());
    if (tiles_.size() > tiles.size()) {
        beginRemoveRows({}, static_cast<int>(common), static_cast<int>(tiles_.size()) - 1);
        tiles_.resize(common);
        endRemoveRows();
    }
    const bool selectionMoved = selected != selected_;
    selected_ = selected;
    for (std::size_t i = 0; i < common; ++i) {
        const bool same = tiles_[i] == tiles[i];
        tiles_[i] = tiles[i];
        if (!same || selectionMoved)
            Q_EMIT dataChanged(index(static_cast<int>(i)), index(static_cast<int>(i)));
    }
    if (tiles.size() > common) {
        beginInsertRows({}, static_cast<int>(common), static_cast<int>(tiles.size()) - 1);
        tiles_.insert(tiles_.end(), tiles.begin() + static_cast<std::ptrdiff_t>(common), tiles.end());
        endInsertRows();
    }
}

int LibrarySourceListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant LibrarySourceListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
    const SourceRow& r = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
        case IdRole:
            return QString::fromStdString(r.id);
        case TitleRole:
            return r.title;
        case DetailRole:
            return r.detail;
        case DimmedRole:
            return r.dimmed;
        case CoverUrlRole:
            return r.coverUrl;
        case MenuTextRole:
            return r.menuText;
        default:
            return {};
    }
}

QHash<int, QByteArray> LibrarySourceListModel::roleNames() const {
    return {{IdRole, "rowId"},      {TitleRole, "title"},       {DetailRole, "detail"},
            {DimmedRole, "dimmed"}, {CoverUrlRole, "coverUrl"}, {MenuTextRole, "menuText"}};
}

void LibrarySourceListModel::update(std::vector<SourceRow> next) {
    const auto find = [](const std::vector<SourceRow>& list, const std::string& id) {
        return std::find_if(list.begin(), list.end(), [&](const SourceRow& r) { return r.id == id; });
    };
    for (int row = static_cast<int>(rows_.size()) - 1; row >= 0; --row) {
        if (find(next, rows_[static_cast<std::size_t>(row)].id) != next.end()) continue;
        beginRemoveRows({}, row, row);
        rows_.erase(rows_.begin() + row);
        endRemoveRows();
    }
    for (std::size_t i = 0; i < next.size(); ++i) {
        const int row = static_cast<int>(i);
        const auto found = std::find_if(rows_.begin() + static_cast<std::ptrdiff_t>(i), rows_.end(),
                                        [&](const SourceRow& r) { return r.id == next[i].id; });
        if (found == rows_.end()) {
            beginInsertRows({}, row, row);
            rows_.insert(rows_.begin() + row, next[i]);
            endInsertRows();
            continue;
        }
        const int from = static_cast<int>(found - rows_.begin());
        if (from != row) {
            beginMoveRows({}, from, from, {}, row);
            SourceRow moved = std::move(*found);
            rows_.erase(found);
            rows_.insert(rows_.begin() + row, std::move(moved));
            endMoveRows();
        }
        if (!(rows_[i] == next[i])) {
            rows_[i] = next[i];
            Q_EMIT dataChanged(index(row), index(row));
        }
    }
}

}  // namespace korvanta::library
