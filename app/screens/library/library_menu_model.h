#pragma once

// The entries of the one item menu open at a time, as a list for the view.

#include "library_menus.h"

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>

#include <vector>

namespace korvanta::library {

class LibraryMenuModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The item menu belongs to its screen's controller")

public:
    enum Role { ValueRole = Qt::UserRole + 1, TextRole, DestructiveRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(entries_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
        const MenuEntry& e = entries_[static_cast<std::size_t>(index.row())];
        if (role == ValueRole) return e.value;
        if (role == TextRole) return e.text;
        if (role == DestructiveRole) return e.value == QStringLiteral("delete");
        return {};
    }
    QHash<int, QByteArray> roleNames() const override {
        return {{ValueRole, "value"}, {TextRole, "text"}, {DestructiveRole, "destructive"}};
    }

    // A menu opens with its own entries: the list is replaced as a whole.
    void show(std::vector<MenuEntry> entries) {
        beginResetModel();
        entries_ = std::move(entries);
        endResetModel();
    }
    const std::vector<MenuEntry>& entries() const { return entries_; }

private:
    std::vector<MenuEntry> entries_;
};

}  // namespace korvanta::library
