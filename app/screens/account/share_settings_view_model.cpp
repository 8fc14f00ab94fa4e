#include "share_settings_view_model.h"

#include "protocol/humanize_error.h"
#include "sharing_logic.h"
#include "state/room_notifier.h"

#include <QVariantMap>

#include <exception>

namespace korvanta::account {

QVariantList folderRows(const protocol::Library* library, const std::vector<FolderShareGrant>& grants) {
    QVariantList rows;
    if (!library) return rows;
    for (const FlatFolder& flat : flattenFolders(library->folders)) {
        rows.push_back(
            QVariantMap{{QStringLiteral("folderId"), QString::fromStdString(flat.folder->id)},
                        {QStringLiteral("name"), QString::fromStdString(flat.folder->name)},
                        {QStringLiteral("depth"), flat.depth},
                        {QStringLiteral("indent"), folderIndent(flat.depth)},
                        {QStringLiteral("level"), static_cast<int>(folderLevel(grants, flat.folder->id))}});
    }
    return rows;
}

// --- SharingPart ----------------------------------------------------------------

QCoro::Task<> SharingPart::runMutation(QPointer<SharingPart> self, Action action) {
    if (!self) co_return;
    self->busy_ = true;
    self->error_.reset();
    Q_EMIT self->changed();
    std::exception_ptr failure;
    try {
        co_await action();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) {
        // The settings shown stay as they were: no reload after a failure.
        self->error_ = failureText(failure);
    } else {
        self->refresh();
    }
    self->busy_ = false;
    Q_EMIT self->changed();
}

namespace {
// Level chosen on a folder row: 0 off, 1 read, 2 write.
FolderShareLevel levelFrom(int level) {
    if (level == 1) return FolderShareLevel::read;
    if (level == 2) return FolderShareLevel::write;
    return FolderShareLevel::off;
}
}  // namespace

// --- RoomShareSectionViewModel ------------------------------------------------------

RoomShareSectionViewModel::RoomShareSectionViewModel(SharingBackend& sharing,
                                                     const NullableNotifier<protocol::Library>& library,
                                                     QString roomId, QString roomName,
                                                     ShareScope profileScope, QObject* parent)
    : SharingPart(parent),
      sharing_(sharing),
      library_(library),
      roomId_(std::move(roomId)),
      roomName_(std::move(roomName)),
      profileScope_(profileScope) {
    connect(&library_, &Notifier::changed, this, &SharingPart::changed);
    refresh();
}

QString RoomShareSectionViewModel::useProfileSubtitle() const {
    return account::useProfileSubtitle(profileScope_);
}

QVariantList RoomShareSectionViewModel::folders() const {
    return settings_ ? folderRows(library_.value().get(), settings_->folderGrants) : QVariantList();
}

bool RoomShareSectionViewModel::hasFolders() const {
    return library_.value() && !library_.value()->folders.empty();
}

void RoomShareSectionViewModel::refresh() {
    loading_ = true;
    loadError_.reset();
    Q_EMIT changed();
    load(this, ++generation_);
}

QCoro::Task<> RoomShareSectionViewModel::load(QPointer<RoomShareSectionViewModel> self,
                                              std::uint64_t generation) {
    std::optional<RoomShareSettings> settings;
    std::exception_ptr failure;
    if (!self->sharing_.signedIn()) {
        settings = RoomShareSettings{};
    } else {
        try {
            settings = co_await self->sharing_.fetchRoom(self->roomId_);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (!self || generation != self->generation_) co_return;
    self->loading_ = false;
    if (failure) {
        self->loadError_ = QStringLiteral("Couldn't load per-room settings: ") +
                           QString::fromStdString(protocol::humanizeError(failure));
    } else {
        self->settings_ = std::move(settings);
    }
    Q_EMIT self->changed();
    if (!failure) Q_EMIT self->loaded();
}

void RoomShareSectionViewModel::setMode(int mode) {
    if (!settings_ || busy_) return;
    const ShareOverride value{static_cast<ShareMode>(mode), settings_->override_.write};
    SharingBackend& sharing = sharing_;
    const QString roomId = roomId_;
    runMutation(this, [&sharing, roomId, value]() -> QCoro::Task<> {
        if (sharing.signedIn()) return sharing.setRoomOverride(roomId, value);
        return []() -> QCoro::Task<> { co_return; }();
    });
}

void RoomShareSectionViewModel::setWrite(bool write) {
    if (!settings_ || busy_) return;
    const ShareOverride value{ShareMode::all, write};
    SharingBackend& sharing = sharing_;
    const QString roomId = roomId_;
    runMutation(this, [&sharing, roomId, value]() -> QCoro::Task<> {
        if (sharing.signedIn()) return sharing.setRoomOverride(roomId, value);
        return []() -> QCoro::Task<> { co_return; }();
    });
}

void RoomShareSectionViewModel::setFolderLevel(const QString& folderId, int level) {
    if (!settings_ || busy_) return;
    SharingBackend& sharing = sharing_;
    const QString roomId = roomId_;
    const FolderShareLevel chosen = levelFrom(level);
    runMutation(this, [&sharing, roomId, folderId, chosen]() -> QCoro::Task<> {
        if (!sharing.signedIn()) return []() -> QCoro::Task<> { co_return; }();
        if (chosen == FolderShareLevel::off) return sharing.deleteRoomFolderShare(folderId, roomId);
        return sharing.setRoomFolderShare(folderId, roomId, chosen == FolderShareLevel::write);
    });
}

// --- ShareSettingsViewModel -----------------------------------------------------------

ShareSettingsViewModel::ShareSettingsViewModel(Dependencies dependencies, QObject* parent)
    : SharingPart(parent), deps_(std::move(dependencies)) {
    connect(&deps_.library, &Notifier::changed, this, &SharingPart::changed);
    // Signing in or out while the page is open loads again: signed out it
    // shows no settings rather than defaults that are not the server's.
    if (deps_.sharingChanged)
        connect(deps_.sharingChanged, &Notifier::changed, this, &ShareSettingsViewModel::refresh);
    connect(&deps_.room, &Notifier::changed, this, [this] {
        const auto room = deps_.room.value();
        const QString id = room ? QString::fromStdString(room->id) : QString();
        const bool had = section_ != nullptr;
        if ((room != nullptr) != had || (section_ && section_->roomId() != id)) rebuildSection();
    });
    refresh();
}

QVariantList ShareSettingsViewModel::folders() const {
    return settings_ ? folderRows(deps_.library.value().get(), settings_->folderGrants) : QVariantList();
}

bool ShareSettingsViewModel::hasFolders() const {
    return deps_.library.value() && !deps_.library.value()->folders.empty();
}

void ShareSettingsViewModel::refresh() {
    loading_ = true;
    loadError_.reset();
    // During every load the body shows only the progress indicator, and the
    // room section goes with it.
    if (section_) {
        section_->deleteLater();
        section_ = nullptr;
        Q_EMIT roomSectionChanged();
    }
    Q_EMIT changed();
    load(this, ++generation_);
}

QCoro::Task<> ShareSettingsViewModel::load(QPointer<ShareSettingsViewModel> self, std::uint64_t generation) {
    std::optional<ProfileShareSettings> settings;
    std::exception_ptr failure;
    if (!self->deps_.sharing.signedIn()) {
        settings = ProfileShareSettings{};
    } else {
        try {
            settings = co_await self->deps_.sharing.fetchProfile();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (!self || generation != self->generation_) co_return;
    self->loading_ = false;
    if (failure) {
        self->loadError_ = QStringLiteral("Couldn't load sharing settings: ") +
                           QString::fromStdString(protocol::humanizeError(failure));
        self->settings_.reset();
    } else {
        self->settings_ = std::move(settings);
    }
    Q_EMIT self->changed();
    if (!failure) {
        self->rebuildSection();
        Q_EMIT self->loaded();
    }
}

void ShareSettingsViewModel::rebuildSection() {
    if (section_) {
        section_->deleteLater();
        section_ = nullptr;
    }
    const auto room = deps_.room.value();
    if (room && hasSettings()) {
        section_ = new RoomShareSectionViewModel(
            deps_.sharing, deps_.library, QString::fromStdString(room->id),
            QString::fromStdString(room->name), settings_->defaults.scope, this);
    }
    Q_EMIT roomSectionChanged();
}

void ShareSettingsViewModel::chooseScope(int scope) {
    if (!hasSettings() || busy_) return;
    const ShareDefault value{static_cast<ShareScope>(scope), settings_->defaults.writeDefault};
    SharingBackend& sharing = deps_.sharing;
    runMutation(this, [&sharing, value]() -> QCoro::Task<> {
        if (sharing.signedIn()) return sharing.setProfileDefault(value);
        return []() -> QCoro::Task<> { co_return; }();
    });
}

void ShareSettingsViewModel::setWriteDefault(bool write) {
    if (!hasSettings() || busy_) return;
    const ShareDefault value{settings_->defaults.scope, write};
    SharingBackend& sharing = deps_.sharing;
    runMutation(this, [&sharing, value]() -> QCoro::Task<> {
        if (sharing.signedIn()) return sharing.setProfileDefault(value);
        return []() -> QCoro::Task<> { co_return; }();
    });
}

void ShareSettingsViewModel::setFolderLevel(const QString& folderId, int level) {
    if (!hasSettings() || busy_) return;
    SharingBackend& sharing = deps_.sharing;
    const FolderShareLevel chosen = levelFrom(level);
    runMutation(this, [&sharing, folderId, chosen]() -> QCoro::Task<> {
        if (!sharing.signedIn()) return []() -> QCoro::Task<> { co_return; }();
        if (chosen == FolderShareLevel::off) return sharing.deleteProfileFolderShare(folderId);
        return sharing.setProfileFolderShare(folderId, chosen == FolderShareLevel::write);
    });
}

}  // namespace korvanta::account
