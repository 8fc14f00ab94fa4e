#pragma once

#include "core/nullable_notifier.h"
#include "ui/filler_pick.h"
#include "ui/library_source_picker.h"

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>
#include <vector>

class QQuickItem;

namespace korvanta {

using LibrarySource = NullableNotifier<protocol::Library>;
using PlaylistSource = ListNotifier<protocol::Playlist>;

// One row of a picker list: a breadcrumb, a folder, a track or a playlist.
// Its key names what it shows, so a push changes the rows in place.
struct PickerListRow {
    QString key;
    QString kind;  // "crumb", "folder", "track" or "playlist"
    int row = 0;   // its place among the rows of its kind: what open and pick take
    QString name;
    QString detail;
    bool operator==(const PickerListRow&) const = default;
};

// A list of the picker as the sheet shows it. New rows are inserted, rows
// gone are removed, kept rows move and change in place by their key; the
// list is never reset, so a push does not throw the sheet's list back to
// its top or rebuild every row.
class PickerListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the source picker's model")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { KeyRole = Qt::UserRole + 1, KindRole, RowRole, NameRole, DetailRole };

    using QAbstractListModel::QAbstractListModel;

    void setRows(const std::vector<PickerListRow>& rows);
    const std::vector<PickerListRow>& rows() const { return rows_; }
    int count() const { return static_cast<int>(rows_.size()); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    std::vector<PickerListRow> rows_;
};

// The state behind one open source picker sheet. It watches the library it
// is given to browse and the playlists, so the lists follow the server's
// pushes while the sheet is open; every choice ends the sheet once.
class LibrarySourcePickerModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened by showLibrarySourcePicker")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT)
    Q_PROPERTY(bool showNone READ showNone CONSTANT)
    Q_PROPERTY(QString noneSubtitle READ noneSubtitle CONSTANT)
    Q_PROPERTY(bool allowPlaylists READ allowPlaylists CONSTANT)
    Q_PROPERTY(bool playlistMode READ playlistMode NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString currentName READ currentName NOTIFY changed)
    Q_PROPERTY(korvanta::PickerListModel* crumbs READ crumbs CONSTANT)
    Q_PROPERTY(bool folderButtonShown READ folderButtonShown NOTIFY changed)
    Q_PROPERTY(QString folderButtonLabel READ folderButtonLabel NOTIFY changed)
    Q_PROPERTY(QString folderButtonDetail READ folderButtonDetail NOTIFY changed)
    Q_PROPERTY(bool folderButtonRandom READ folderButtonRandom NOTIFY changed)
    // Folder rows then track rows: one list view with section headers by
    // kind shows both.
    Q_PROPERTY(korvanta::PickerListModel* rows READ rows CONSTANT)
    Q_PROPERTY(QString emptyHint READ emptyHint NOTIFY changed)
    Q_PROPERTY(korvanta::PickerListModel* playlists READ playlists CONSTANT)
    Q_PROPERTY(QString playlistHint READ playlistHint NOTIFY changed)

public:
    LibrarySourcePickerModel(LibrarySource& library, PlaylistSource& playlists,
                             LibrarySourcePickerConfig config,
                             const std::optional<LibrarySourcePick>& initial, QObject* parent = nullptr);

    QString title() const { return config_.title; }
    QString subtitle() const { return config_.subtitle; }
    bool showNone() const { return config_.showNone; }
    QString noneSubtitle() const { return config_.noneSubtitle; }
    bool allowPlaylists() const { return config_.allowPlaylists; }
    bool playlistMode() const { return view_.mode == PickerMode::playlist; }
    bool loading() const { return view_.loading; }
    QString currentName() const { return view_.currentName; }
    PickerListModel* crumbs() const { return crumbs_; }
    bool folderButtonShown() const { return view_.folderButton.shown; }
    QString folderButtonLabel() const { return view_.folderButton.label; }
    QString folderButtonDetail() const { return view_.folderButton.detail; }
    bool folderButtonRandom() const { return view_.folderButton.random; }
    PickerListModel* rows() const { return rows_; }
    QString emptyHint() const { return view_.emptyHint; }
    PickerListModel* playlists() const { return playlists_; }
    QString playlistHint() const { return view_.playlistHint; }

    const PickerView& view() const { return view_; }
    const PickerState& state() const { return state_; }
    bool isFinished() const { return finished_; }
    // The choice; nothing when the sheet was dismissed.
    const std::optional<LibrarySourcePick>& result() const { return result_; }

    Q_INVOKABLE void setPlaylistMode(bool playlist);
    Q_INVOKABLE void setSearch(const QString& text);
    Q_INVOKABLE void openFolder(int row);
    Q_INVOKABLE void openCrumb(int index);
    Q_INVOKABLE void pickNone();
    Q_INVOKABLE void pickFolderButton();
    Q_INVOKABLE void pickTrack(int row);
    Q_INVOKABLE void pickPlaylist(int row);
    Q_INVOKABLE void dismiss();

Q_SIGNALS:
    void changed();
    // The search was reset by navigation; the field shows it.
    void searchCleared();
    void finished();

private:
    void recompute();
    void browse(std::optional<std::string> folderId);
    void finish(std::optional<LibrarySourcePick> pick);

    LibrarySource& library_;
    PlaylistSource& playlistSource_;
    LibrarySourcePickerConfig config_;
    PickerState state_;
    // The snapshot the view points into.
    LibrarySource::Value librarySnapshot_;
    PlaylistSource::List playlistSnapshot_;
    PickerView view_;
    PickerListModel* crumbs_;
    PickerListModel* rows_;
    PickerListModel* playlists_;
    bool finished_ = false;
    std::optional<LibrarySourcePick> result_;
};

// Opens the sheet over `host`'s window and completes with the choice, or
// nothing when the sheet is dismissed (or its window goes away, or
// `lifetime`, when given, is destroyed: what the pick was for is gone).
QCoro::Task<std::optional<LibrarySourcePick>> showLibrarySourcePicker(
    QQuickItem* host, LibrarySource& library, PlaylistSource& playlists, LibrarySourcePickerConfig config,
    std::optional<LibrarySourcePick> initial = std::nullopt, QPointer<QObject> lifetime = nullptr);

// The picker with the filler configuration, opened at the filler in effect.
// Nothing means the user dismissed it and the current filler stays.
QCoro::Task<std::optional<FillerPick>> showFillerPicker(QQuickItem* host, LibrarySource& library,
                                                        PlaylistSource& playlists, FillerPick current,
                                                        QPointer<QObject> lifetime = nullptr);

}  // namespace korvanta
