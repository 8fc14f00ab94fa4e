#pragma once

// The source tabs as lists for the view: the strip's tiles, and the rows of
// a tab other than the library (playlists, synced folders, Apple Music
// playlists). Both change rows by key, so a push that changes one count
// repaints one tile.

#include "library_tabs.h"

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QColor>

#include <vector>

namespace korvanta::library {

class LibrarySourceTabsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The tabs belong to their screen's controller")

public:
    enum Role {
        TabRole = Qt::UserRole + 1,
        TitleRole,
        GlyphRole,
        AccentRole,
        PillRole,
        NeedsLinkRole,
        SelectedRole
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void update(std::vector<SourceTile> tiles, LibraryTab selected);
    const std::vector<SourceTile>& tiles() const { return tiles_; }

private:
    std::vector<SourceTile> tiles_;
    LibraryTab selected_ = LibraryTab::library;
};

struct SourceRow {
    std::string id;
    QString title;
    QString detail;
    bool dimmed = false;
    // An Apple Music playlist's cover, and its long-press menu's entry.
    QString coverUrl = {};
    QString menuText = {};
    bool operator==(const SourceRow&) const = default;
};

class LibrarySourceListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The list belongs to its screen's controller")

public:
    enum Role { IdRole = Qt::UserRole + 1, TitleRole, DetailRole, DimmedRole, CoverUrlRole, MenuTextRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void update(std::vector<SourceRow> next);
    const std::vector<SourceRow>& rows() const { return rows_; }

private:
    std::vector<SourceRow> rows_;
};

}  // namespace korvanta::library
