#include "ui/filler_pick.h"

namespace korvanta {

namespace {

bool given(const std::optional<std::string>& id) {
    return id && !id->empty();
}

// Material Icons code points.
const QString kIconSpeakerOff = QStringLiteral("\ue04f");
const QString kIconMusicNote = QStringLiteral("\ue405");
const QString kIconPlaylist = QStringLiteral("\ue05f");
const QString kIconShuffle = QStringLiteral("\ue043");
const QString kIconLinkOff = QStringLiteral("\ue16f");

}  // namespace

FillerIds fillerIds(const FillerPick& pick) {
    FillerIds ids;
    if (const auto* track = std::get_if<FillerTrack>(&pick)) {
        ids.trackId = track->track.id;
    } else if (const auto* playlist = std::get_if<FillerPlaylist>(&pick)) {
        ids.playlistId = playlist->playlist.id;
    } else if (const auto* folder = std::get_if<FillerFolder>(&pick)) {
        ids.folderId = folder->folderId;
        ids.sameSong = folder->sameSong;
    } else if (const auto* kept = std::get_if<FillerUnresolved>(&pick)) {
        ids = FillerIds{kept->folderId, kept->playlistId, kept->trackId, kept->sameSong};
    }
    return ids;
}

FillerPick resolveFillerFromIds(const protocol::Library* library,
                                const std::vector<protocol::Playlist>& playlists,
                                const std::optional<std::string>& folderId,
                                const std::optional<std::string>& playlistId,
                                const std::optional<std::string>& trackId, bool sameSong) {
    // Whether some id names a thing this device knows, usable or not: a
    // video-site track is known and simply cannot be a filler.
    bool namesSomethingKnown = false;
    if (given(trackId) && library) {
        for (const protocol::Track& track : library->tracks) {
            if (track->id != *trackId) continue;
            if (const auto* upload = track.as<protocol::UploadTrack>()) return FillerTrack{*upload};
            namesSomethingKnown = true;
        }
    }
    if (given(playlistId)) {
        for (const protocol::Playlist& playlist : playlists) {
            if (playlist.id == *playlistId) return FillerPlaylist{playlist};
        }
    }
    if (given(folderId) && library) {
        for (const protocol::Folder& folder : library->folders) {
            if (folder.id == *folderId) {
                return FillerFolder{folder.id, QString::fromStdString(folder.name), sameSong};
            }
        }
    }
    const bool anyGiven = given(folderId) || given(playlistId) || given(trackId);
    if (!anyGiven || namesSomethingKnown) return FillerNone{};
    return FillerUnresolved{given(folderId) ? folderId : std::nullopt,
                            given(playlistId) ? playlistId : std::nullopt,
                            given(trackId) ? trackId : std::nullopt, sameSong};
}

std::optional<LibrarySourcePick> fillerToPick(const FillerPick& current) {
    if (const auto* folder = std::get_if<FillerFolder>(&current)) {
        return LibrarySourcePickFolder{folder->folderId, folder->folderName};
    }
    if (const auto* playlist = std::get_if<FillerPlaylist>(&current)) {
        return LibrarySourcePickPlaylist{playlist->playlist};
    }
    if (const auto* track = std::get_if<FillerTrack>(&current)) return LibrarySourcePickTrack{track->track};
    return std::nullopt;
}

std::optional<FillerPick> fillerFromPick(const std::optional<LibrarySourcePick>& picked,
                                         const FillerPick& current) {
    if (!picked) return std::nullopt;
    if (std::holds_alternative<LibrarySourcePickNone>(*picked)) return FillerNone{};
    if (const auto* track = std::get_if<LibrarySourcePickTrack>(&*picked)) return FillerTrack{track->track};
    if (const auto* playlist = std::get_if<LibrarySourcePickPlaylist>(&*picked)) {
        return FillerPlaylist{playlist->playlist};
    }
    const auto& folder = std::get<LibrarySourcePickFolder>(*picked);
    // The filler picker never offers the root; a root pick has nothing to
    // store as a filler folder.
    if (!folder.folderId) return std::nullopt;
    bool sameSong = false;
    if (const auto* was = std::get_if<FillerFolder>(&current); was && was->folderId == *folder.folderId) {
        sameSong = was->sameSong;
    }
    return FillerFolder{*folder.folderId, folder.name, sameSong};
}

FillerSummary fillerSummary(const FillerPick& pick) {
    if (const auto* track = std::get_if<FillerTrack>(&pick)) {
        QString detail = QStringLiteral("Looped if shorter than the spacer");
        if (track->track.artist && !track->track.artist->empty()) {
            detail = QString::fromStdString(*track->track.artist) + QStringLiteral(" · ") + detail;
        }
        return {kIconMusicNote, QString::fromStdString(track->track.title), detail};
    }
    if (const auto* playlist = std::get_if<FillerPlaylist>(&pick)) {
        return {kIconPlaylist, QString::fromStdString(playlist->playlist.name),
                countNoun(static_cast<int>(playlist->playlist.items.size()), QStringLiteral("song"),
                          QStringLiteral("songs")) +
                    QStringLiteral(" · shuffled, randomized in-song starts")};
    }
    if (const auto* folder = std::get_if<FillerFolder>(&pick)) {
        return {kIconShuffle, QStringLiteral("Random from ") + folder->folderName,
                folder->sameSong ? QStringLiteral("Same random song for every break")
                                 : QStringLiteral("A fresh random song each break")};
    }
    if (std::holds_alternative<FillerUnresolved>(pick)) {
        return {kIconLinkOff, QStringLiteral("Filler not in your library"),
                QStringLiteral("Kept as set — pick one to change it")};
    }
    return {kIconSpeakerOff, QStringLiteral("Silent gap"),
            QStringLiteral("No audio plays during the spacer.")};
}

}  // namespace korvanta
