#pragma once

// The library and playlists the gallery's "picker" page browses, and the
// picker model over them. Header-only, so the gallery only includes it.

#include "state/library_notifier.h"
#include "state/session_notifiers.h"
#include "ui/library_source_picker_model.h"

#include <memory>
#include <string>
#include <vector>

namespace korvanta::gallery {

class PickerPageFixture {
public:
    explicit PickerPageFixture(LibrarySourcePickerConfig config = LibrarySourcePickerConfig::addSong()) {
        library_.set(library());
        playlists_.set(playlists());
        model_ =
            std::make_unique<LibrarySourcePickerModel>(library_, playlists_, std::move(config), std::nullopt);
    }

    LibrarySourcePickerModel* model() const { return model_.get(); }
    LibraryNotifier& libraryNotifier() { return library_; }

private:
    static protocol::Folder folder(std::string id, std::optional<std::string> parent, std::string name) {
        protocol::Folder f;
        f.id = std::move(id);
        f.userId = "demo";
        f.parentId = std::move(parent);
        f.name = std::move(name);
        return f;
    }
    static protocol::UploadTrack upload(std::string id, std::optional<std::string> folderId,
                                        std::string title, std::optional<std::string> artist) {
        protocol::UploadTrack t;
        t.id = std::move(id);
        t.userId = "demo";
        t.folderId = std::move(folderId);
        t.title = std::move(title);
        t.artist = std::move(artist);
        t.blobSha = "sha-" + t.id;
        return t;
    }
    static protocol::Library library() {
        protocol::Library l;
        l.userId = "demo";
        l.folders = {folder("latin", std::nullopt, "Latin"),    folder("chacha", "latin", "Cha-cha"),
                     folder("rumba", "latin", "Rumba"),         folder("standard", std::nullopt, "Standard"),
                     folder("waltz", "standard", "Slow waltz"), folder("warmup", std::nullopt, "Warm-up")};
        l.tracks = {upload("t1", std::nullopt, "Opening fanfare", "Studio band"),
                    upload("t2", std::nullopt, "Tango Roxanne", std::nullopt),
                    upload("t3", "chacha", "Oye como va", "Santana"),
                    upload("t4", "rumba", "Bésame mucho", "Trio Los Panchos"),
                    upload("t5", "waltz", "Moon River", "Andy Williams"),
                    upload("t6", "warmup", "Easy groove", "Practice set")};
        return l;
    }
    static std::vector<protocol::Playlist> playlists() {
        protocol::Playlist p;
        p.id = "final";
        p.userId = "demo";
        p.name = "Final round";
        p.items.push_back(
            protocol::PlaylistItem{"i1", "final", 1, upload("t3", "chacha", "Oye como va", "Santana"), 0});
        return {p};
    }

    LibraryNotifier library_;
    PlaylistsNotifier playlists_;
    std::unique_ptr<LibrarySourcePickerModel> model_;
};

}  // namespace korvanta::gallery
