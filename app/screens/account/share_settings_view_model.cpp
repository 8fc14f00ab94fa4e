#include "share_settings_view_model.h"

#include "protocol/humanize_error.h"
#include "sharing_logic.h"

#include <exception>

namespace korvanta::account {

std::vector<FolderGrantRow> folderGrantRows(const protocol::Library* library,
                                            const std::vector<FolderShareGrant>& grants) {
    std::vector<FolderGrantRow> rows;
    if (!library) return rows;
    for (const FlatFolder& flat : flattenFolders(library->folders)) {
        rows.push_back({QString::fromStdString(flat.folder->id), QString::fromStdString(flat.folder->name),
                        flat.depth, folderIndent(flat.depth),
                        static_cast<int>(folderLevel(grants, flat.folder->id))});
    }
    return rows;
}

// --- FolderGrantListModel --------------------------------------------------------

QVariant FolderGrantListModel::data(const QModelIndex& index, int role) const {
    const FolderGrantRow* row = rowAt(index);
    if (!row) return {};
    switch (role) {
        case FolderIdRole:
            return row->folderId;
        case NameRole:
            return row->name;
        case DepthRole:
            return row->depth;
        case IndentRole:
            return row->indent;
        case LevelRole:
            return row->level;
        default:
            return {};
    }
}

QHash<int, QByteArray> FolderGrantListModel::roleNames() const {
    return {{FolderIdRole, "folderId"},
            {NameRole, "name"},
            {DepthRole, "depth"},
            {IndentRole, "indent"},
            {LevelRole, "level"}};
}

void FolderGrantListModel::setRows(std::vector<FolderGrantRow> rows) {
    const int before = count();
    replaceRows(
        std::move(rows), [](const FolderGrantRow& row) { return row.folderId; },
        [](const FolderGrantRow& a, const FolderGrantRow& b) { return a == b; });
    if (count() != before) Q_EMIT countChanged();
}

// --- SharingPart ----------------------------------------------------------------

SharingPart::SharingPart(SharingInputs inputs, AccountCommands& commands, QObject* parent)
    : QObject(parent), in_(std::move(inputs)), commands_(commands) {
    if (in_.library.changes)
        connect(in_.library.changes, &Notifier::changed, this, &SharingPart::rebuildFolders);
}

bool SharingPart::hasFolders() const {
    const auto library = in_.library();
    return library && !library->folders.empty();
}

void SharingPart::rebuildFolders() {
    const auto library = in_.library();
    const std::vector<FolderShareGrant>* shown = grants();
    folders_.setRows(shown ? folderGrantRows(library.get(), *shown) : std::vector<FolderGrantRow>{});
    Q_EMIT foldersChanged();
}

QCoro::Task<> SharingPart::runMutation(QPointer<SharingPart> self, Action action) {
    if (!self) co_return;
    self->busy_ = true;
    self->error_.reset();
    Q_EMIT self->changeChanged();
    const auto saidElsewhere = self->in_.saidElsewhere;
    std::exception_ptr failure;
    try {
        co_await action();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        // The change was the user's: its refusal is still theirs to hear.
        if (failure && saidElsewhere) saidElsewhere(QStringLiteral("Sharing was not saved: ") + failureText(failure));
        co_return;
    }
    if (failure) {
        // The settings shown stay as they were: no reload after a failure.
        self->error_ = failureText(failure);
    } else {
        self->refresh();
    }
    self->busy_ = false;
    Q_EMIT self->changeChanged();
}

namespace {
// Level chosen on a folder row: 0 off, 1 read, 2 write.
FolderShareLevel levelFrom(int level) {
    if (level == 1) return FolderShareLevel::read;
    if (level == 2) return FolderShareLevel::write;
    return FolderShareLevel::off;
}

QCoro::Task<> nothing() {
    co_return;
}
}  // namespace

// --- RoomShareSectionViewModel ------------------------------------------------------

RoomShareSectionViewModel::RoomShareSectionViewModel(SharingInputs inputs, AccountCommands& commands,
                                                     QString roomId, QString roomName,
                                                     ShareScope profileScope, QObject* parent)
    : SharingPart(std::move(inputs), commands, parent),
      roomId_(std::move(roomId)),
      roomName_(std::move(roomName)),
      profileScope_(profileScope) {
    refresh();
}

QString RoomShareSectionViewModel::useProfileSubtitle() const {
    return account::useProfileSubtitle(profileScope_);
}

void RoomShareSectionViewModel::refresh() {
    loading_ = true;
    loadError_.reset();
    Q_EMIT loadChanged();
    load(this, ++generation_);
}

QCoro::Task<> RoomShareSectionViewModel::load(QPointer<RoomShareSectionViewModel> self,
                                              std::uint64_t generation) {
    std::optional<RoomShareSettings> settings;
    std::exception_ptr failure;
    if (!self->in_.signedIn()) {
        settings = RoomShareSettings{};
    } else {
        try {
            settings = co_await self->commands_.fetchRoomSharing(self->roomId_);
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
        self->rebuildFolders();
        Q_EMIT self->settingsChanged();
    }
    Q_EMIT self->loadChanged();
    if (!failure) Q_EMIT self->loaded();
}

void RoomShareSectionViewModel::setMode(int mode) {
    if (!settings_ || busy_) return;
    const ShareOverride value{static_cast<ShareMode>(mode), settings_->override_.write};
    runMutation(this, [signedIn = in_.signedIn, &commands = commands_, roomId = roomId_, value] {
        return signedIn() ? commands.setRoomOverride(roomId, value) : nothing();
    });
}

void RoomShareSectionViewModel::setWrite(bool write) {
    if (!settings_ || busy_) return;
    const ShareOverride value{ShareMode::all, write};
    runMutation(this, [signedIn = in_.signedIn, &commands = commands_, roomId = roomId_, value] {
        return signedIn() ? commands.setRoomOverride(roomId, value) : nothing();
    });
}

void RoomShareSectionViewModel::setFolderLevel(const QString& folderId, int level) {
    if (!settings_ || busy_) return;
    const FolderShareLevel chosen = levelFrom(level);
    runMutation(this, [signedIn = in_.signedIn, &commands = commands_, roomId = roomId_, folderId, chosen] {
        if (!signedIn()) return nothing();
        if (chosen == FolderShareLevel::off) return commands.deleteRoomFolderShare(folderId, roomId);
        return commands.setRoomFolderShare(folderId, roomId, chosen == FolderShareLevel::write);
    });
}

// --- ShareSettingsViewModel -----------------------------------------------------------

ShareSettingsViewModel::ShareSettingsViewModel(SharingInputs inputs, AccountCommands& commands,
                                               QObject* parent)
    : SharingPart(std::move(inputs), commands, parent) {
    // Signing in or out while the page is open loads again: signed out it
    // shows no settings rather than defaults that are not the server's.
    if (in_.signedIn.changes)
        connect(in_.signedIn.changes, &Notifier::changed, this, &ShareSettingsViewModel::refresh);
    if (in_.room.changes)
        connect(in_.room.changes, &Notifier::changed, this, &ShareSettingsViewModel::followRoom);
    refresh();
}

void ShareSettingsViewModel::followRoom() {
    const auto room = in_.room();
    const QString id = room ? QString::fromStdString(room->id) : QString();
    const bool had = section_ != nullptr;
    if ((room != nullptr) != had || (section_ && section_->roomId() != id)) rebuildSection();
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
    Q_EMIT loadChanged();
    Q_EMIT settingsChanged();
    load(this, ++generation_);
}

QCoro::Task<> ShareSettingsViewModel::load(QPointer<ShareSettingsViewModel> self, std::uint64_t generation) {
    std::optional<ProfileShareSettings> settings;
    std::exception_ptr failure;
    if (!self->in_.signedIn()) {
        settings = ProfileShareSettings{};
    } else {
        try {
            settings = co_await self->commands_.fetchProfileSharing();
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
    self->rebuildFolders();
    Q_EMIT self->settingsChanged();
    Q_EMIT self->loadChanged();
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
    const auto room = in_.room();
    if (room && hasSettings()) {
        section_ = new RoomShareSectionViewModel(in_, commands_, QString::fromStdString(room->id),
                                                 QString::fromStdString(room->name),
                                                 settings_->defaults.scope, this);
    }
    Q_EMIT roomSectionChanged();
}

void ShareSettingsViewModel::chooseScope(int scope) {
    if (!hasSettings() || busy_) return;
    const ShareDefault value{static_cast<ShareScope>(scope), settings_->defaults.writeDefault};
    runMutation(this, [signedIn = in_.signedIn, &commands = commands_, value] {
        return signedIn() ? commands.setProfileDefault(value) : nothing();
    });
}

void ShareSettingsViewModel::setWriteDefault(bool write) {
    if (!hasSettings() || busy_) return;
    const ShareDefault value{settings_->defaults.scope, write};
    runMutation(this, [signedIn = in_.signedIn, &commands = commands_, value] {
        return signedIn() ? commands.setProfileDefault(value) : nothing();
    });
}

void ShareSettingsViewModel::setFolderLevel(const QString& folderId, int level) {
    if (!hasSettings() || busy_) return;
    const FolderShareLevel chosen = levelFrom(level);
    runMutation(this, [signedIn = in_.signedIn, &commands = commands_, folderId, chosen] {
        if (!signedIn()) return nothing();
        if (chosen == FolderShareLevel::off) return commands.deleteProfileFolderShare(folderId);
        return commands.setProfileFolderShare(folderId, chosen == FolderShareLevel::write);
    });
}

}  // namespace korvanta::account
