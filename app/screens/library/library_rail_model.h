#pragma once

// The member library rail as a list for the view: "You", then each member
// who shares, keyed by user id, so a room push that changes nobody's entry
// repaints nothing.

#include "library_tabs.h"

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>

#include <vector>

namespace korvanta::library {

class LibraryRailModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The rail belongs to its screen's controller")

public:
    enum Role {
        UserIdRole = Qt::UserRole + 1,
        LabelRole,
        NameRole,
        PictureRole,
        ShareLevelRole,
        SelectedRole,
        SelfRole
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void update(std::vector<RailEntry> next);
    const std::vector<RailEntry>& entries() const { return entries_; }

private:
    std::vector<RailEntry> entries_;
};

}  // namespace korvanta::library
