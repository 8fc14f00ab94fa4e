#include "ui/filler_pick.h"
#include "core/embedded_name.h"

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

FillerPick FillerPick::track(protocol::UploadTrack track) {
    FillerPick pick;
    pick.choice_ = protocol::FillerChoice::track(track.id);
    pick.source_ = LibrarySourcePickTrack{std::move(track)};
    return pick;
}

FillerPick FillerPick::playlist(protocol::Playlist playlist) {
    FillerPick pick;
    pick.choice_ = protocol::FillerChoice::playlist(playlist.id);
    pick.source_ = LibrarySourcePickPlaylist{std::move(playlist)};
    return pick;
}

FillerPick FillerPick::folder(std::string folderId, QString folderName, bool sameSong) {
    FillerPick pick;
    pick.choice_ = protocol::FillerChoice::folder(folderId);
    pick.source_ = LibrarySourcePickFolder{std::move(folderId), std::move(folderName)};
    pick.sameSong_ = sameSong;
    return pick;
}

FillerPick FillerPick::unresolved() {
    FillerPick pick;
    pick.choice_.reset();
    return pick;
}

FillerPick FillerPick::withSameSong(bool sameSong) const {
    FillerPick copy = *this;
    if (isFolder()) copy.sameSong_ = sameSong;
    return copy;
}

std::string FillerPick::name() const {
    if (!source_) return {};
    if (const auto* track = std::get_if<LibrarySourcePickTrack>(&*source_)) return track->track.title;
    if (const auto* playlist = std::get_if<LibrarySourcePickPlaylist>(&*source_))
        return playlist->playlist.name;
    if (const auto* folder = std::get_if<LibrarySourcePickFolder>(&*source_))
        return folder->name.toStdString();
    return {};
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
            if (const auto* upload = track.as<protocol::UploadTrack>()) return FillerPick::track(*upload);
            namesSomethingKnown = true;
        }
    }
    if (given(playlistId)) {
        for (const protocol::Playlist& playlist : playlists) {
            if (playlist.id == *playlistId) return FillerPick::playlist(playlist);
        }
    }
    if (given(folderId) && library) {
        for (const protocol::Folder& folder : library->folders) {
            if (folder.id == *folderId) {
                return FillerPick::folder(folder.id, QString::fromStdString(folder.name), sameSong);
            }
        }
    }
    const bool anyGiven = given(folderId) || given(playlistId) || given(trackId);
    if (!anyGiven || namesSomethingKnown) return FillerPick();
    return FillerPick::unresolved();
}

std::optional<LibrarySourcePick> fillerToPick(const FillerPick& current) {
    return current.source();
}

std::optional<FillerPick> fillerFromPick(const std::optional<LibrarySourcePick>& picked,
                                         const FillerPick& current) {
    if (!picked) return std::nullopt;
    if (std::holds_alternative<LibrarySourcePickNone>(*picked)) return FillerPick();
    if (const auto* track = std::get_if<LibrarySourcePickTrack>(&*picked))
        return FillerPick::track(track->track);
    if (const auto* playlist = std::get_if<LibrarySourcePickPlaylist>(&*picked)) {
        return FillerPick::playlist(playlist->playlist);
    }
    const auto& folder = std::get<LibrarySourcePickFolder>(*picked);
    // The filler picker never offers the root; a root pick has nothing to
    // store as a filler folder.
    if (!folder.folderId) return std::nullopt;
    const bool sameFolder = current.isFolder() && current.choice()->id() == *folder.folderId;
    return FillerPick::folder(*folder.folderId, folder.name, sameFolder && current.sameSong());
}

FillerSummary fillerSummary(const FillerPick& pick) {
    if (pick.isUnresolved()) {
        return {kIconLinkOff, QStringLiteral("Filler not in your library"),
                QStringLiteral("Kept as set — pick one to change it")};
    }
    const auto& source = pick.source();
    if (const auto* track = source ? std::get_if<LibrarySourcePickTrack>(&*source) : nullptr) {
        QString detail = QStringLiteral("Looped if shorter than the spacer");
        if (track->track.artist && !track->track.artist->empty()) {
            detail = embeddedName(*track->track.artist) + QStringLiteral(" · ") + detail;
        }
        return {kIconMusicNote, QString::fromStdString(track->track.title), detail};
    }
    if (const auto* playlist = source ? std::get_if<LibrarySourcePickPlaylist>(&*source) : nullptr) {
        return {kIconPlaylist, QString::fromStdString(playlist->playlist.name),
                countNoun(static_cast<int>(playlist->playlist.items.size()), QStringLiteral("song"),
                          QStringLiteral("songs")) +
                    QStringLiteral(" · shuffled, randomized in-song starts")};
    }
    if (const auto* folder = source ? std::get_if<LibrarySourcePickFolder>(&*source) : nullptr) {
        return {kIconShuffle, QStringLiteral("Random from ") + embeddedName(folder->name),
                pick.sameSong() ? QStringLiteral("Same random song for every break")
                                : QStringLiteral("A fresh random song each break")};
    }
    return {kIconSpeakerOff, QStringLiteral("Silent gap"),
            QStringLiteral("No audio plays during the spacer.")};
}

}  // namespace korvanta
