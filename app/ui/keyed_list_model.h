#pragma once

#include <QAbstractListModel>

#include <cstddef>
#include <set>
#include <type_traits>
#include <utility>
#include <vector>

namespace korvanta {

// Rows keyed by an id, replaced as a whole and announced row by row: rows
// gone leave, new rows come in at their place, kept rows move to their new
// place and change in place. Never a reset, so a view keeps its delegates
// (an open menu, a pressed button, its scroll position) across every push.
template <class Row>
class KeyedListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    const std::vector<Row>& rows() const { return rows_; }

protected:
    const Row* rowAt(const QModelIndex& index) const {
        if (!index.isValid() || index.row() < 0 || index.row() >= static_cast<int>(rows_.size()))
            return nullptr;
        return &rows_[static_cast<std::size_t>(index.row())];
    }

    // `key(row)` identifies a row; `same(a, b)` says whether a kept row
    // shows the same. A key given twice (bad input) keeps both rows.
    template <class Key, class Same>
    void replaceRows(std::vector<Row> next, Key key, Same same) {
        // Looked up, not searched: a list of thousands of rows is replaced in
        // time proportional to its length.
        std::set<std::decay_t<decltype(key(std::declval<const Row&>()))>> nextKeys;
        for (const Row& row : next) nextKeys.insert(key(row));
        for (int row = static_cast<int>(rows_.size()) - 1; row >= 0; --row) {
            if (nextKeys.count(key(rows_[static_cast<std::size_t>(row)])) > 0) continue;
            beginRemoveRows({}, row, row);
            rows_.erase(rows_.begin() + row);
            endRemoveRows();
        }
        for (std::size_t i = 0; i < next.size(); ++i) {
            const int row = static_cast<int>(i);
            std::size_t found = i;
            while (found < rows_.size() && !(key(rows_[found]) == key(next[i]))) ++found;
            if (found == rows_.size()) {
                beginInsertRows({}, row, row);
                rows_.insert(rows_.begin() + row, std::move(next[i]));
                endInsertRows();
                continue;
            }
            if (found != i) {
                beginMoveRows({}, static_cast<int>(found), static_cast<int>(found), {}, row);
                Row moved = std::move(rows_[found]);
                rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(found));
                rows_.insert(rows_.begin() + row, std::move(moved));
                endMoveRows();
            }
            if (!same(rows_[i], next[i])) {
                rows_[i] = std::move(next[i]);
                Q_EMIT dataChanged(index(row), index(row));
            }
        }
        // Left over only when a key came twice before and once now.
        if (rows_.size() > next.size()) {
            beginRemoveRows({}, static_cast<int>(next.size()), static_cast<int>(rows_.size()) - 1);
            rows_.resize(next.size());
            endRemoveRows();
        }
    }

    std::vector<Row> rows_;
};

}  // namespace korvanta
