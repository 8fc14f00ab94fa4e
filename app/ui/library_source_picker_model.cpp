#include "ui/library_source_picker_model.h"

#include "ui/dialog_host.h"
#include "ui/dialog_route.h"

#include <QCoroSignal>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <memory>

namespace korvanta {

void PickerListModel::setRows(const std::vector<PickerListRow>& rows) {
    const int countBefore = count();
    // Rows gone leave; then, in the new order, each row is found by its key
    // (from its place on, so a repeated key matches each row once) and moved
    // up, changed in place, or inserted when it is new.
    for (int at = count() - 1; at >= 0; --at) {
        const QString& key = rows_[static_cast<std::size_t>(at)].key;
        const bool kept = std::any_of(rows.begin(), rows.end(), [&](const auto& r) { return r.key == key; });
        if (kept) continue;
        beginRemoveRows({}, at, at);
        rows_.erase(rows_.begin() + at);
        endRemoveRows();
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int at = static_cast<int>(i);
        const auto found = std::find_if(rows_.begin() + std::min<std::ptrdiff_t>(at, count()), rows_.end(),
                                        [&](const auto& r) { return r.key == rows[i].key; });
        if (found == rows_.end()) {
            beginInsertRows({}, at, at);
            rows_.insert(rows_.begin() + at, rows[i]);
            endInsertRows();
            continue;
        }
        const int from = static_cast<int>(found - rows_.begin());
        if (from != at) {
            beginMoveRows({}, from, from, {}, at);
            PickerListRow moved = std::move(*found);
            rows_.erase(found);
            rows_.insert(rows_.begin() + at, std::move(moved));
            endMoveRows();
        }
        if (!(rows_[i] == rows[i])) {
            rows_[i] = rows[i];
            Q_EMIT dataChanged(index(at), index(at));
        }
    }
    // Rows of a repeated key beyond the new list's own repeats.
    if (count() > static_cast<int>(rows.size())) {
        beginRemoveRows({}, static_cast<int>(rows.size()), count() - 1);
        rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(rows.size()), rows_.end());
        endRemoveRows();
    }
    if (count() != countBefore) Q_EMIT countChanged();
}

int PickerListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant PickerListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) return {};
    const PickerListRow& row = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
        case KeyRole:
            return row.key;
        case KindRole:
            return row.kind;
        case RowRole:
            return row.row;
        case NameRole:
            return row.name;
        case DetailRole:
            return row.detail;
        default:
            return {};
    }
}

QHash<int, QByteArray> PickerListModel::roleNames() const {
    return {
        {KeyRole, "key"}, {KindRole, "kind"}, {RowRole, "row"}, {NameRole, "name"}, {DetailRole, "detail"}};
}

LibrarySourcePickerModel::LibrarySourcePickerModel(LibrarySource& library, PlaylistSource& playlists,
                                                   LibrarySourcePickerConfig config,
                                                   const std::optional<LibrarySourcePick>& initial,
                                                   QObject* parent)
    : QObject(parent),
      library_(library),
      playlistSource_(playlists),
      config_(std::move(config)),
      state_(initialPickerState(config_, initial)),
      crumbs_(new PickerListModel(this)),
      rows_(new PickerListModel(this)),
      playlists_(new PickerListModel(this)) {
    connect(&library_, &Notifier::changed, this, &LibrarySourcePickerModel::recompute);
    connect(&playlistSource_, &Notifier::changed, this, &LibrarySourcePickerModel::recompute);
    recompute();
}

void LibrarySourcePickerModel::recompute() {
    librarySnapshot_ = library_.value();
    playlistSnapshot_ = playlistSource_.shared();
    view_ = computePickerView(librarySnapshot_.get(), *playlistSnapshot_, config_, state_);

    std::vector<PickerListRow> crumbs;
    for (const PickerCrumb& crumb : view_.crumbs) {
        crumbs.push_back({QStringLiteral("crumb:") + QString::fromStdString(crumb.folderId.value_or("")),
                          QStringLiteral("crumb"),
                          static_cast<int>(crumbs.size()),
                          crumb.name,
                          {}});
    }
    std::vector<PickerListRow> rows;
    int row = 0;
    for (const PickerFolderRow& folder : view_.folders) {
        rows.push_back({QStringLiteral("folder:") + QString::fromStdString(folder.id),
                        QStringLiteral("folder"), row++, folder.name, folder.detail});
    }
    row = 0;
    for (const protocol::UploadTrack* track : view_.tracks) {
        rows.push_back({QStringLiteral("track:") + QString::fromStdString(track->id), QStringLiteral("track"),
                        row++, QString::fromStdString(track->title),
                        QString::fromStdString(track->artist.value_or(""))});
    }
    std::vector<PickerListRow> playlists;
    for (const PickerPlaylistRow& playlist : view_.playlists) {
        playlists.push_back({QStringLiteral("playlist:") + QString::fromStdString(playlist.playlist->id),
                             QStringLiteral("playlist"), static_cast<int>(playlists.size()), playlist.name,
                             playlist.detail});
    }
    crumbs_->setRows(crumbs);
    rows_->setRows(rows);
    playlists_->setRows(playlists);
    Q_EMIT changed();
}

void LibrarySourcePickerModel::setPlaylistMode(bool playlist) {
    if (finished_) return;
    state_.mode = playlist && config_.allowPlaylists ? PickerMode::playlist : PickerMode::library;
    state_.search.clear();
    Q_EMIT searchCleared();
    recompute();
}

void LibrarySourcePickerModel::setSearch(const QString& text) {
    if (finished_) return;
    state_.search = text.toLower();
    recompute();
}

void LibrarySourcePickerModel::browse(std::optional<std::string> folderId) {
    state_.folderId = std::move(folderId);
    state_.search.clear();
    Q_EMIT searchCleared();
    recompute();
}

void LibrarySourcePickerModel::openFolder(int row) {
    if (finished_ || row < 0 || row >= static_cast<int>(view_.folders.size())) return;
    browse(view_.folders[static_cast<std::size_t>(row)].id);
}

void LibrarySourcePickerModel::openCrumb(int index) {
    // The last crumb is the folder shown; only those above it open.
    if (finished_ || index < 0 || index + 1 >= static_cast<int>(view_.crumbs.size())) return;
    browse(view_.crumbs[static_cast<std::size_t>(index)].folderId);
}

void LibrarySourcePickerModel::pickNone() {
    if (config_.showNone) finish(LibrarySourcePickNone{});
}

void LibrarySourcePickerModel::pickFolderButton() {
    if (!view_.folderButton.shown || view_.mode != PickerMode::library || view_.loading) return;
    finish(LibrarySourcePickFolder{state_.folderId,
                                   state_.folderId ? view_.currentName : QStringLiteral("Library")});
}

void LibrarySourcePickerModel::pickTrack(int row) {
    if (row < 0 || row >= static_cast<int>(view_.tracks.size())) return;
    finish(LibrarySourcePickTrack{*view_.tracks[static_cast<std::size_t>(row)]});
}

void LibrarySourcePickerModel::pickPlaylist(int row) {
    if (row < 0 || row >= static_cast<int>(view_.playlists.size())) return;
    finish(LibrarySourcePickPlaylist{*view_.playlists[static_cast<std::size_t>(row)].playlist});
}

void LibrarySourcePickerModel::dismiss() {
    finish(std::nullopt);
}

void LibrarySourcePickerModel::finish(std::optional<LibrarySourcePick> pick) {
    if (finished_) return;
    finished_ = true;
    result_ = std::move(pick);
    Q_EMIT finished();
}

namespace {

const QUrl kSheetUrl(QStringLiteral("qrc:/qt/qml/Korvanta/Ui/LibrarySourcePicker.qml"));

}  // namespace

QCoro::Task<std::optional<LibrarySourcePick>> showLibrarySourcePicker(
    QQuickItem* host, LibrarySource& library, PlaylistSource& playlists, LibrarySourcePickerConfig config,
    std::optional<LibrarySourcePick> initial, QPointer<QObject> lifetime) {
    auto model = std::make_unique<LibrarySourcePickerModel>(library, playlists, std::move(config), initial);
    QQmlEngine* engine = host ? qmlEngine(host) : nullptr;
    QQuickWindow* window = host ? host->window() : nullptr;
    if (!engine || !window) co_return std::nullopt;
    if (lifetime) {
        // A dismissed model closes its sheet.
        QObject::connect(lifetime, &QObject::destroyed, model.get(), &LibrarySourcePickerModel::dismiss);
    }

    // Through the window's dialog host where it has one: the sheet is then
    // the top popup, on the route stack over the dialog that asked, and Esc
    // closes it before that dialog.
    if (DialogHost* dialogs = DialogHost::forWindow(window)) {
        LibrarySourcePickerModel* raw = model.get();
        DialogRoute* route = dialogs->openWith(QStringLiteral("library-source-picker"), raw, host);
        QPointer<QObject> sheet = route ? route->popup() : nullptr;
        if (!sheet) co_return std::nullopt;
        // A sheet taken away before it closed (its window going) was dismissed.
        QObject::connect(sheet, &QObject::destroyed, raw, &LibrarySourcePickerModel::dismiss);
        if (!raw->isFinished()) co_await qCoro(raw, &LibrarySourcePickerModel::finished);
        const auto result = raw->result();
        if (sheet) {
            QObject::disconnect(sheet, &QObject::destroyed, raw, nullptr);
            // The sheet's bindings read the model until the host deletes it.
            model.release()->setParent(sheet);
        }
        co_return result;
    }

    QQmlComponent component(engine, kSheetUrl);
    QObject* sheet = component.createWithInitialProperties(
        {{QStringLiteral("model"), QVariant::fromValue(model.get())},
         {QStringLiteral("parent"), QVariant::fromValue(window->contentItem())}},
        // Not the asking view's context: that view may be rebuilt (a resize,
        // a reconnect) while the sheet is open, and a popup whose context
        // went crashes on its next close.
        engine->rootContext());
    if (!sheet) {
        qWarning().noquote() << "[picker] the sheet did not load:" << component.errorString();
        co_return std::nullopt;
    }
    // The sheet goes with its window; a sheet that is gone was dismissed.
    QPointer<QObject> guard(sheet);
    sheet->setParent(window->contentItem());
    LibrarySourcePickerModel* raw = model.get();
    QObject::connect(sheet, &QObject::destroyed, raw, &LibrarySourcePickerModel::dismiss);
    QMetaObject::invokeMethod(sheet, "open");
    if (!raw->isFinished()) co_await qCoro(raw, &LibrarySourcePickerModel::finished);
    const auto result = raw->result();
    if (guard) {
        QObject::disconnect(guard, &QObject::destroyed, raw, nullptr);
        // The sheet's bindings read the model until the sheet is gone.
        model.release()->setParent(guard);
        guard->deleteLater();
    }
    co_return result;
}

QCoro::Task<std::optional<FillerPick>> showFillerPicker(QQuickItem* host, LibrarySource& library,
                                                        PlaylistSource& playlists, FillerPick current,
                                                        QPointer<QObject> lifetime) {
    const auto picked = co_await showLibrarySourcePicker(
        host, library, playlists, LibrarySourcePickerConfig::chooseFiller(), fillerToPick(current), lifetime);
    co_return fillerFromPick(picked, current);
}

}  // namespace korvanta
