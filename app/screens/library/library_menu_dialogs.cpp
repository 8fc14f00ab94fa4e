#include "library_menu_dialogs.h"

#include "core/embedded_name.h"
#include "core/logging.h"
#include "protocol/humanize_error.h"
#include "ui/route_stack.h"

#include <QCoroTask>

namespace korvanta::library {

namespace {

QString humanized(const std::exception_ptr& failure) {
    return QString::fromStdString(protocol::humanizeError(failure));
}

// The error as the client raised it, for the log.
QString rawText(const std::exception_ptr& failure) {
    try {
        if (failure) std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("unknown error");
}

}  // namespace

// --- sharing a folder ---------------------------------------------------------------

LibraryFolderShareModel::LibraryFolderShareModel(const protocol::Folder& folder,
                                                 std::shared_ptr<LibraryCommands> verbs, FailureSink late,
                                                 RouteStack* routes, QObject* parent)
    : LibraryDialogModel(QStringLiteral("folderShare"), folderShareTitle(folder.name), routes, parent),
      folderId_(folder.id),
      folderName_(QString::fromStdString(folder.name)),
      late_(std::move(late)),
      verbs_(std::move(verbs)) {
    load(QPointer<LibraryFolderShareModel>(this), verbs_);
}

QCoro::Task<> LibraryFolderShareModel::load(QPointer<LibraryFolderShareModel> self,
                                            std::shared_ptr<LibraryCommands> verbs) {
    std::optional<ProfileShareSettings> profile;
    std::exception_ptr failure;
    try {
        profile = co_await verbs->fetchShareProfile();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || self->isFinished()) co_return;
    if (!profile) {
        self->state_ = Failed;
        self->loadError_ = QStringLiteral("Error: ") + humanized(failure);
        qCDebug(lcLibrary).noquote() << "[library] share settings failed:" << rawText(failure);
    } else {
        self->state_ = Loaded;
        if (!self->level_) self->level_ = folderShareLevel(*profile, self->folderId_);
        self->hint_ = folderShareHint(profile->defaults.scope).value_or(QString());
    }
    Q_EMIT self->changed();
}

void LibraryFolderShareModel::choose(int level) {
    if (isFinished() || saving_ || level < 0 || level > static_cast<int>(FolderShareLevel::write)) return;
    const auto chosen = static_cast<FolderShareLevel>(level);
    if (level_ == chosen) return;
    level_ = chosen;
    Q_EMIT changed();
}

void LibraryFolderShareModel::save() {
    if (isFinished() || !canSave()) return;
    saving_ = true;
    saveError_.clear();
    Q_EMIT changed();
    send(QPointer<LibraryFolderShareModel>(this), verbs_, QString::fromStdString(folderId_), *level_, late_,
         folderName_);
}

QCoro::Task<> LibraryFolderShareModel::send(QPointer<LibraryFolderShareModel> self,
                                            std::shared_ptr<LibraryCommands> verbs, QString folderId,
                                            FolderShareLevel level, FailureSink late, QString folderName) {
    std::exception_ptr failure;
    try {
        if (level == FolderShareLevel::off)
            co_await verbs->unshareOwnFolder(folderId);
        else
            co_await verbs->shareOwnFolder(folderId, level == FolderShareLevel::write);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || self->isFinished()) {
        // The dialog went while it saved: its failure is said where the user is.
        if (failure) {
            qCDebug(lcLibrary).noquote() << "[library] share failed:" << rawText(failure);
            late.say(QStringLiteral("Sharing of \"%1\" was not saved: %2")
                         .arg(embeddedName(folderName), humanized(failure)));
        }
        co_return;
    }
    self->saving_ = false;
    if (failure) {
        self->saveError_ = humanized(failure);
        qCDebug(lcLibrary).noquote() << "[library] share failed:" << rawText(failure);
        Q_EMIT self->changed();
        co_return;
    }
    self->saved_ = true;
    Q_EMIT self->changed();
    self->finish();
}

// --- the playlist picker -----------------------------------------------------------

LibraryAddToPlaylistModel::LibraryAddToPlaylistModel(QString trackId, QString trackTitle,
                                                     QObject* playlistViews, RouteStack* routes,
                                                     LibraryDialogHost* parent)
    : LibraryDialogModel(QStringLiteral("addToPlaylist"), QStringLiteral("Add to playlist"), routes, parent),
      trackId_(std::move(trackId)),
      trackTitle_(std::move(trackTitle)),
      playlistViews_(playlistViews),
      host_(parent) {}

QVariantMap LibraryAddToPlaylistModel::popupArgs() {
    return {{QStringLiteral("playlistViews"), QVariant::fromValue(playlistViews())},
            {QStringLiteral("playlistDialogs"), QVariant::fromValue(playlistDialogs())},
            {QStringLiteral("trackId"), trackId_},
            {QStringLiteral("trackTitle"), trackTitle_}};
}

QObject* LibraryAddToPlaylistModel::playlistDialogs() {
    if (!host_ || !playlistViews_) return nullptr;
    if (!host_->playlistRequests_) {
        // The playlists' views make their dialogs for an owner; the library
        // names no playlist type, so it asks through the meta-object.
        QObject* made = nullptr;
        QMetaObject::invokeMethod(playlistViews_, "dialogs", Qt::DirectConnection,
                                  QGenericReturnArgument("korvanta::playlists::PlaylistDialogs*", &made),
                                  Q_ARG(QObject*, host_.data()));
        host_->playlistRequests_ = made;
    }
    return host_->playlistRequests_;
}

// --- the host -----------------------------------------------------------------------

QCoro::Task<bool> LibraryDialogHost::shareFolder(protocol::Folder folder,
                                                 std::shared_ptr<LibraryCommands> verbs) {
    FailureSink late = lateFailures_ ? errorReportsOf(*lateFailures_) : FailureSink{};
    auto* dialog = new LibraryFolderShareModel(folder, std::move(verbs), std::move(late), routes_, this);
    const bool shown = co_await show(dialog);
    if (!shown) co_return false;
    const bool saved = dialog->saved();
    release(dialog);
    co_return saved;
}

QCoro::Task<> LibraryDialogHost::addToPlaylist(QString trackId, QString trackTitle) {
    if (!playlistViews_) co_return;
    auto* dialog = new LibraryAddToPlaylistModel(std::move(trackId), std::move(trackTitle), playlistViews_,
                                                 routes_, this);
    const bool shown = co_await show(dialog);
    if (shown) release(dialog);
}

}  // namespace korvanta::library
