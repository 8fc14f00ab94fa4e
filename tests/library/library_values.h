#pragma once

// The values a library screen reads, written out in a test.

#include "core/async_value.h"
#include "protocol/library.h"
#include "screens/library/library_screen_controller.h"
#include "services/library/viewed_library.h"
#include "state/preferences.h"

#include <QString>

#include <exception>
#include <memory>
#include <optional>

namespace korvanta::library::testing {

using ViewedValue = AsyncValue<std::optional<ViewedLibraryState>>;
using PlaylistsValue = AsyncValue<std::vector<protocol::Playlist>>;
using AppleValue = AsyncValue<std::vector<AppleMusicPlaylistSummary>>;

// A value as its notifier holds it: where the computation stands, the last
// value it finished with, and how it failed.
template <typename Value>
Value asyncValue(typename Value::Status status, decltype(Value::value) value,
                 std::exception_ptr error = nullptr) {
    Value v;
    v.status = status;
    v.value = std::move(value);
    v.error = error;
    return v;
}

// A library loaded for viewing; a member's as shared in `roomId`.
inline ViewedValue viewedLibrary(std::shared_ptr<const protocol::Library> lib, QString ownerId,
                                 QString ownerName, bool canWrite, bool own, QString roomId = {}) {
    return asyncValue<ViewedValue>(
        ViewedValue::Status::finished,
        ViewedLibraryState{std::move(lib), std::move(ownerId), std::move(ownerName), canWrite, own,
                           std::move(roomId)});
}

// Ann's own library, loaded, hers to write to.
inline ViewedValue ownLibrary(protocol::Library lib) {
    return viewedLibrary(std::make_shared<const protocol::Library>(std::move(lib)), "ann", "Ann", true, true);
}

// The source tabs over the test's playlists and Apple Music lists, Apple
// Music set up and linked; the playlists must have finished once.
inline void readPlaylists(LibraryScreenInputs& in, ValueNotifier<PlaylistsValue>& playlists,
                          ValueNotifier<AppleValue>& appleMusic, HiddenPlaylistIdsNotifier& hidden) {
    in.playlists = {&playlists, [&playlists] { return *playlists.value().value; }};
    in.appleMusicConfigured = {nullptr, [] { return true; }};
    in.appleMusicLinked = {nullptr, [] { return true; }};
    in.playlistPanes.playlists = {&playlists, [&playlists] { return playlists.value(); }};
    in.playlistPanes.appleMusic = {&appleMusic, [&appleMusic] { return appleMusic.value(); }};
    in.playlistPanes.hiddenAppleMusic = {&hidden, [&hidden] { return hidden.value(); }};
}

}  // namespace korvanta::library::testing
