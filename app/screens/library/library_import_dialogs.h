#pragma once

// The questions an import asks before it runs: where the result goes
// (library or the room's queue), which folder of the library, and whether
// a Spotify playlist stays in sync. The flow awaits them through
// ImportDialogs; the library's dialog host shows them as these models.

#include "library_commands.h"
#include "library_dialog_host.h"
#include "library_import.h"

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QCoroTask>

#include <optional>
#include <string>
#include <vector>

namespace korvanta::library {

// "Where should this go?"
class LibraryImportTargetModel final : public LibraryDialogModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened by the library screen's dialog host")
    Q_PROPERTY(bool queueEnabled READ queueEnabled CONSTANT)
    Q_PROPERTY(QString queueSubtitle READ queueSubtitle CONSTANT)

public:
    LibraryImportTargetModel(QueueTile queue, RouteStack* routes, QObject* parent);
    bool queueEnabled() const { return queue_.enabled; }
    QString queueSubtitle() const { return queue_.subtitle; }
    Q_INVOKABLE void chooseLibrary();
    // Does nothing outside a room.
    Q_INVOKABLE void chooseQueue();
    const std::optional<ImportTargetChoice>& answer() const { return answer_; }

private:
    QueueTile queue_;
    std::optional<ImportTargetChoice> answer_;
};

// "Pick a folder": "(root)" first, then the folder tree.
class LibraryImportFolderModel final : public LibraryDialogModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened by the library screen's dialog host")

public:
    enum Role {
        KeyRole = Qt::UserRole + 1,
        LabelRole,
        RootRole,
        DepthRole,
        SelectedRole,
        HasChildrenRole,
        ExpandedRole
    };

    class Rows : public QAbstractListModel {
    public:
        struct Row {
            QString key;  // empty for the root
            QString label;
            int depth = 0;
            bool selected = false;
            bool hasChildren = false;
            bool expanded = false;
            bool operator==(const Row&) const = default;
        };
        using QAbstractListModel::QAbstractListModel;
        int rowCount(const QModelIndex& parent = {}) const override;
        QVariant data(const QModelIndex& index, int role) const override;
        QHash<int, QByteArray> roleNames() const override;
        // Kept rows keep their place and change in place; the tree's
        // toggles only add and take away runs of rows.
        void update(std::vector<Row> next);
        const std::vector<Row>& rows() const { return rows_; }

    private:
        std::vector<Row> rows_;
    };

    Q_PROPERTY(QAbstractListModel* rows READ rows CONSTANT)

    LibraryImportFolderModel(std::vector<protocol::Folder> folders, std::optional<std::string> initial,
                             RouteStack* routes, QObject* parent);
    QAbstractListModel* rows() { return &rows_; }
    const Rows& shownRows() const { return rows_; }
    // A row's tap: the root's key is empty.
    Q_INVOKABLE void select(const QString& key);
    Q_INVOKABLE void toggle(const QString& key);
    Q_INVOKABLE void importHere();
    const std::optional<PickResult>& answer() const { return answer_; }

private:
    void refresh();

    ImportFolderTree tree_;
    Rows rows_;
    std::optional<PickResult> answer_;
};

// "Move to…" for a copy into a library: "Library (top level)" first, then
// the folder tree, every folder collapsed; a tap on a row answers.
class LibraryFolderTreePickerModel final : public LibraryDialogModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened by the library screen's dialog host")

public:
    // The same rows as the import's folder sheet, none of them selected.
    Q_PROPERTY(QAbstractListModel* rows READ rows CONSTANT)

    LibraryFolderTreePickerModel(std::vector<protocol::Folder> folders, RouteStack* routes, QObject* parent);
    QAbstractListModel* rows() { return &rows_; }
    const LibraryImportFolderModel::Rows& shownRows() const { return rows_; }
    Q_INVOKABLE void toggle(const QString& key);
    // The top level's key is empty.
    Q_INVOKABLE void choose(const QString& key);
    const std::optional<PickResult>& answer() const { return answer_; }

private:
    void refresh();

    std::vector<protocol::Folder> folders_;
    FlatFolderTree tree_;
    LibraryImportFolderModel::Rows rows_;
    std::optional<PickResult> answer_;
};

// "Import Spotify playlist": keep in sync or import once.
class LibrarySpotifyModeModel final : public LibraryDialogModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened by the library screen's dialog host")

public:
    LibrarySpotifyModeModel(RouteStack* routes, QObject* parent);
    Q_INVOKABLE void choose(bool keepInSync);
    const std::optional<bool>& answer() const { return answer_; }

private:
    std::optional<bool> answer_;
};

}  // namespace korvanta::library
