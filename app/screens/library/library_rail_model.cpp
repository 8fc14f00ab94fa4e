#include "library_rail_model.h"

#include <algorithm>

namespace korvanta::library {

namespace {
QString levelName(protocol::MemberLibraryShareLevel level) {
    switch (level) {
        case protocol::MemberLibraryShareLevel::write:
            return QStringLiteral("write");
        case protocol::MemberLibraryShareLevel::read:
            return QStringLiteral("read");
        case protocol::MemberLibraryShareLevel::none:
            break;
    }
    return QStringLiteral("none");
}
}  // namespace

int LibraryRailModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

QVariant LibraryRailModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
    const RailEntry& e = entries_[static_cast<std::size_t>(index.row())];
    switch (role) {
        case UserIdRole:
            return QString::fromStdString(e.userId);
        case LabelRole:
            return e.label;
        case NameRole:
            return e.displayName;
        case PictureRole:
            return e.pictureUrl.value_or(QString());
        case ShareLevelRole:
            return levelName(e.shareLevel);
        case SelectedRole:
            return e.selected;
        case SelfRole:
            return e.self;
        default:
            return {};
    }
}

QHash<int, QByteArray> LibraryRailModel::roleNames() const {
    return {{UserIdRole, "userId"},      {LabelRole, "label"},           {NameRole, "displayName"},
            {PictureRole, "pictureUrl"}, {ShareLevelRole, "shareLevel"}, {SelectedRole, "selected"},
            {SelfRole, "isSelf"}};
}

void LibraryRailModel::update(std::vector<RailEntry> next) {
    const auto find = [](const std::vector<RailEntry>& list, const std::string& id) {
        return std::find_if(list.begin(), list.end(), [&](const RailEntry& e) { return e.userId == id; });
    };
    for (int row = static_cast<int>(entries_.size()) - 1; row >= 0; --row) {
        if (find(next, entries_[static_cast<std::size_t>(row)].userId) != next.end()) continue;
        beginRemoveRows({}, row, row);
        entries_.erase(entries_.begin() + row);
        endRemoveRows();
    }
    for (std::size_t i = 0; i < next.size(); ++i) {
        const int row = static_cast<int>(i);
        const auto found = std::find_if(entries_.begin() + static_cast<std::ptrdiff_t>(i), entries_.end(),
                                        [&](const RailEntry& e) { return e.userId == next[i].userId; });
        if (found == entries_.end()) {
            beginInsertRows({}, row, row);
            entries_.insert(entries_.begin() + row, next[i]);
            endInsertRows();
            continue;
        }
        const int from = static_cast<int>(found - entries_.begin());
        if (from != row) {
            // A renamed member sorts elsewhere.
            beginMoveRows({}, from, from, {}, row);
            RailEntry moved = std::move(*found);
            entries_.erase(found);
            entries_.insert(entries_.begin() + row, std::move(moved));
            endMoveRows();
        }
        if (!(entries_[i] == next[i])) {
            entries_[i] = next[i];
            Q_EMIT dataChanged(index(row), index(row));
        }
    }
    if (entries_.size() > next.size()) {
        beginRemoveRows({}, static_cast<int>(next.size()), static_cast<int>(entries_.size()) - 1);
        entries_.resize(next.size());
        endRemoveRows();
    }
}

}  // namespace korvanta::library
