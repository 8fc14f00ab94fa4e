#include "library_import.h"
#include "library_text.h"

#include "core/embedded_name.h"
#include "protocol/api_errors.h"
#include "protocol/humanize_error.h"

#include <algorithm>
#include <unordered_map>

namespace korvanta::library {

bool isSpotifyPlaylistUrl(const QString& link) {
    const QString text = link.trimmed();
    return text.contains(QStringLiteral("open.spotify.com/playlist/"), Qt::CaseInsensitive) ||
           text.startsWith(QStringLiteral("spotify:playlist:"), Qt::CaseInsensitive);
}

std::optional<QString> linkProblem(const QString& link) {
    const QString text = link.trimmed();
    if (text.isEmpty()) return QStringLiteral("Paste a link to import.");
    for (const QChar c : text) {
        if (c.isSpace())
            return QStringLiteral("That link has spaces in it. Paste the link alone and try again.");
    }
    return std::nullopt;
}

QString importResultMessage(const ImportResult& result, bool keptInSync) {
    if (const auto* track = std::get_if<ImportedTrack>(&result)) {
        const QString title = embeddedName(track->track->title);
        if (track->duplicate) return QStringLiteral("\"%1\" was already in your library.").arg(title);
        if (track->toQueue) return QStringLiteral("Queued \"%1\".").arg(title);
        return QStringLiteral("Imported \"%1\".").arg(title);
    }
    const auto& playlist = std::get<ImportedPlaylist>(result);
    const auto n = static_cast<qint64>(playlist.tracks.size());
    const qint64 skipped = playlist.skipped;
    if (playlist.toQueue) {
        if (skipped >= 1) return QStringLiteral("Queued %1 tracks (%2 unavailable).").arg(n).arg(skipped);
        return QStringLiteral("Queued %1 tracks.").arg(n);
    }
    const QString folder = playlist.folder ? qs(playlist.folder->name) : QStringLiteral("(root)");
    if (keptInSync)
        return QStringLiteral("Synced %1 tracks into \"%2\" — kept in sync with Spotify.").arg(n).arg(folder);
    if (skipped >= 1)
        return QStringLiteral("Imported %1 tracks into \"%2\" (skipped %3).").arg(n).arg(folder).arg(skipped);
    return QStringLiteral("Imported %1 tracks into \"%2\".").arg(n).arg(folder);
}

ImportFailure importFailure(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const UnlinkedPlatformException&) {
        return {ImportFailure::Kind::linkAccount, {}};
    } catch (const PlatformNotConfiguredException& e) {
        return {ImportFailure::Kind::message,
                QStringLiteral("%1 is not configured on the server.").arg(qs(e.platform))};
    } catch (const ImportRejectedException& e) {
        return {ImportFailure::Kind::message, qs(e.message)};
    } catch (...) {
    }
    return {ImportFailure::Kind::banner, qs(protocol::humanizeError(error))};
}

QString relativeSyncTime(std::int64_t nowEpochMs, std::int64_t syncedAtMs) {
    constexpr std::int64_t minute = 60'000, hour = 3'600'000, day = 86'400'000;
    const std::int64_t elapsed = nowEpochMs - syncedAtMs;
    if (elapsed < minute) return QStringLiteral("just now");
    if (elapsed < hour) return QStringLiteral("%1m ago").arg(elapsed / minute);
    if (elapsed >= day) return QStringLiteral("%1d ago").arg(elapsed / day);
    return QStringLiteral("%1h ago").arg(elapsed / hour);
}

QString lockedFolderStatus(const protocol::Folder& folder, std::int64_t nowEpochMs) {
    switch (folder.syncState.value_or(protocol::FolderSyncState::ok)) {
        case protocol::FolderSyncState::syncing:
            return QStringLiteral("Syncing with Spotify…");
        case protocol::FolderSyncState::error:
            return QStringLiteral("Sync failed — tap ⋯ to retry");
        case protocol::FolderSyncState::unavailable:
            return QStringLiteral("No longer on Spotify");
        case protocol::FolderSyncState::ok:
            break;
    }
    if (!folder.syncedAt) return QStringLiteral("Synced with Spotify");
    return QStringLiteral("Synced ") + relativeSyncTime(nowEpochMs, *folder.syncedAt);
}

bool lockedFolderStatusIsFault(const protocol::Folder& folder) {
    return folder.syncState == protocol::FolderSyncState::error ||
           folder.syncState == protocol::FolderSyncState::unavailable;
}

std::vector<const protocol::Folder*> syncedFolders(const protocol::Library& library) {
    std::vector<std::pair<QString, const protocol::Folder*>> keyed;
    for (const auto& folder : library.folders) {
        if (folder.lockedSource == protocol::FolderLockedSource::spotify)
            keyed.emplace_back(qs(folder.name).toLower(), &folder);
    }
    // Plain code-unit order of the lower-cased names, not the locale's.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        return QString::compare(a.first, b.first, Qt::CaseSensitive) < 0;
    });
    std::vector<const protocol::Folder*> folders;
    for (const auto& [_, folder] : keyed) folders.push_back(folder);
    return folders;
}

bool syncOnOpenDue(const protocol::Folder* ownFolder, const std::set<std::string>& alreadySynced,
                   std::int64_t nowEpochMs) {
    if (!ownFolder || !ownFolder->lockedSource) return false;
    if (ownFolder->syncState == protocol::FolderSyncState::syncing) return false;
    if (alreadySynced.count(ownFolder->id)) return false;
    return !ownFolder->syncedAt || nowEpochMs - *ownFolder->syncedAt > kSyncOnOpenAgeMs;
}

QueueTile queueTile(const protocol::Room* room) {
    if (!room) return {false, QStringLiteral("Join a room first.")};
    const QString name = room->name.empty() ? QStringLiteral("this room") : embeddedName(room->name);
    return {true, QStringLiteral("Play it now in \"%1\". Won't add to your library.").arg(name)};
}

std::optional<std::string> initialImportFolder(const std::vector<protocol::Folder>& folders,
                                               const std::optional<QString>& remembered,
                                               const std::optional<std::string>& openFolder) {
    const auto exists = [&folders](const std::string& id) {
        return std::any_of(folders.begin(), folders.end(), [&id](const auto& f) { return f.id == id; });
    };
    if (remembered && !remembered->isEmpty() && exists(remembered->toStdString()))
        return remembered->toStdString();
    if (openFolder && exists(*openFolder)) return openFolder;
    return std::nullopt;
}

std::vector<const protocol::Folder*> ImportFolderTree::pointers(
    const std::vector<protocol::Folder>& folders) {
    std::vector<const protocol::Folder*> out;
    for (const auto& folder : folders) out.push_back(&folder);
    return out;
}

ImportFolderTree::ImportFolderTree(std::vector<protocol::Folder> folders, std::optional<std::string> selected)
    : folders_(std::move(folders)), tree_(pointers(folders_)), selected_(std::move(selected)) {
    std::unordered_map<std::string, const protocol::Folder*> byId;
    for (const auto& folder : folders_) byId.emplace(folder.id, &folder);
    // Up from the selection to the top; a parent chain that loops stops
    // once every folder has been passed.
    std::optional<std::string> at = selected_;
    for (std::size_t steps = 0; at && steps < folders_.size(); ++steps) {
        const auto it = byId.find(*at);
        if (it == byId.end()) break;
        if (!tree_.expanded(*at)) tree_.toggle(*at);
        at = it->second->parentId;
    }
}

}  // namespace korvanta::library
