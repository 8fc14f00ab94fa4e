#pragma once

// A small library and playlists the picker and filler tests share.

#include "protocol/library.h"
#include "protocol/playlist.h"

#include <optional>
#include <string>
#include <vector>

namespace korvanta::test {

inline protocol::Folder folder(std::string id, std::optional<std::string> parent, std::string name) {
    protocol::Folder f;
    f.id = std::move(id);
    f.userId = "u1";
    f.parentId = std::move(parent);
    f.name = std::move(name);
    return f;
}

inline protocol::UploadTrack upload(std::string id, std::optional<std::string> folderId, std::string title,
                                    std::optional<std::string> artist = std::nullopt) {
    protocol::UploadTrack t;
    t.id = std::move(id);
    t.userId = "u1";
    t.folderId = std::move(folderId);
    t.title = std::move(title);
    t.artist = std::move(artist);
    t.blobSha = "sha-" + t.id;
    return t;
}

inline protocol::YouTubeTrack video(std::string id, std::optional<std::string> folderId, std::string title) {
    protocol::YouTubeTrack t;
    t.id = std::move(id);
    t.userId = "u1";
    t.folderId = std::move(folderId);
    t.title = std::move(title);
    t.youtubeVideoId = "v-" + t.id;
    return t;
}

inline protocol::Playlist playlist(std::string id, std::string name, std::vector<protocol::Track> tracks) {
    protocol::Playlist p;
    p.id = std::move(id);
    p.userId = "u1";
    p.name = std::move(name);
    int i = 0;
    for (auto& track : tracks) {
        protocol::PlaylistItem item{"item-" + p.id + "-" + std::to_string(i++), p.id, double(i),
                                    std::move(track), 0};
        p.items.push_back(std::move(item));
    }
    return p;
}

// Library
// ├── Latin            (latin)
// │   ├── Cha-cha      (chacha): "Oye" by Santana, "Corazón", a video
// │   └── Rumba        (rumba): "Bésame"
// ├── Standard         (standard): "Moon River" by Andy Williams
// │   └── Waltz        (waltz): empty
// ├── empty            (empty)
// └── at the root: "Tango Roxanne", a video
inline protocol::Library pickerLibrary() {
    protocol::Library library;
    library.userId = "u1";
    library.folders = {folder("standard", std::nullopt, "Standard"),
                       folder("latin", std::nullopt, "Latin"),
                       folder("rumba", "latin", "Rumba"),
                       folder("chacha", "latin", "Cha-cha"),
                       folder("waltz", "standard", "Waltz"),
                       folder("empty", std::nullopt, "empty")};
    library.tracks = {upload("oye", "chacha", "Oye", "Santana"),
                      upload("corazon", "chacha", "Corazón"),
                      video("vid", "chacha", "A video"),
                      upload("besame", "rumba", "Bésame"),
                      upload("moon", "standard", "Moon River", "Andy Williams"),
                      upload("roxanne", std::nullopt, "Tango Roxanne"),
                      video("rootvid", std::nullopt, "Root video")};
    return library;
}

inline std::vector<protocol::Playlist> pickerPlaylists() {
    return {playlist("mixed", "Mixed", {upload("p1", std::nullopt, "One"), video("p2", std::nullopt, "Two")}),
            playlist("uploads", "Uploads", {upload("p3", std::nullopt, "Three")}),
            playlist("nothing", "Nothing", {})};
}

}  // namespace korvanta::test
