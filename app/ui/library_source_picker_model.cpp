#include "ui/library_source_picker_model.h"

#include <QCoroSignal>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QVariantMap>

#include <memory>

namespace korvanta {

LibrarySourcePickerModel::LibrarySourcePickerModel(LibrarySource& library, PlaylistSource& playlists,
                                                   LibrarySourcePickerConfig config,
                                                   const std::optional<LibrarySourcePick>& initial,
                                                   QObject* parent)
    : QObject(parent),
      library_(library),
      playlistSource_(playlists),
      config_(std::move(config)),
      state_(initialPickerState(config_, initial)) {
    connect(&library_, &Notifier::changed, this, &LibrarySourcePickerModel::recompute);
    connect(&playlistSource_, &Notifier::changed, this, &LibrarySourcePickerModel::recompute);
    recompute();
}

void LibrarySourcePickerModel::recompute() {
    librarySnapshot_ = library_.value();
    playlistSnapshot_ = playlistSource_.shared();
    view_ = computePickerView(librarySnapshot_.get(), *playlistSnapshot_, config_, state_);
    Q_EMIT changed();
}

QVariantList LibrarySourcePickerModel::crumbs() const {
    QVariantList out;
    for (const PickerCrumb& crumb : view_.crumbs) out.append(crumb.name);
    return out;
}

QVariantList LibrarySourcePickerModel::folders() const {
    QVariantList out;
    for (const PickerFolderRow& row : view_.folders) {
        out.append(QVariantMap{{QStringLiteral("name"), row.name}, {QStringLiteral("detail"), row.detail}});
    }
    return out;
}

QVariantList LibrarySourcePickerModel::tracks() const {
    QVariantList out;
    for (const protocol::UploadTrack* track : view_.tracks) {
        out.append(
            QVariantMap{{QStringLiteral("title"), QString::fromStdString(track->title)},
                        {QStringLiteral("artist"), QString::fromStdString(track->artist.value_or(""))}});
    }
    return out;
}

QVariantList LibrarySourcePickerModel::rows() const {
    QVariantList out;
    int row = 0;
    for (const PickerFolderRow& folder : view_.folders) {
        out.append(QVariantMap{{QStringLiteral("kind"), QStringLiteral("folder")},
                               {QStringLiteral("row"), row++},
                               {QStringLiteral("name"), folder.name},
                               {QStringLiteral("detail"), folder.detail}});
    }
    row = 0;
    for (const protocol::UploadTrack* track : view_.tracks) {
        out.append(
            QVariantMap{{QStringLiteral("kind"), QStringLiteral("track")},
                        {QStringLiteral("row"), row++},
                        {QStringLiteral("name"), QString::fromStdString(track->title)},
                        {QStringLiteral("detail"), QString::fromStdString(track->artist.value_or(""))}});
    }
    return out;
}

QVariantList LibrarySourcePickerModel::playlists() const {
    QVariantList out;
    for (const PickerPlaylistRow& row : view_.playlists) {
        out.append(QVariantMap{{QStringLiteral("name"), row.name}, {QStringLiteral("detail"), row.detail}});
    }
    return out;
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
    std::optional<LibrarySourcePick> initial) {
    auto model = std::make_unique<LibrarySourcePickerModel>(library, playlists, std::move(config), initial);
    QQmlEngine* engine = host ? qmlEngine(host) : nullptr;
    QQuickWindow* window = host ? host->window() : nullptr;
    if (!engine || !window) co_return std::nullopt;

    QQmlComponent component(engine, kSheetUrl);
    QObject* sheet = component.createWithInitialProperties(
        {{QStringLiteral("model"), QVariant::fromValue(model.get())},
         {QStringLiteral("parent"), QVariant::fromValue(window->contentItem())}},
        qmlContext(host));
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
                                                        PlaylistSource& playlists, FillerPick current) {
    const auto picked = co_await showLibrarySourcePicker(
        host, library, playlists, LibrarySourcePickerConfig::chooseFiller(), fillerToPick(current));
    co_return fillerFromPick(picked, current);
}

}  // namespace korvanta
