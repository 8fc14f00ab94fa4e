#pragma once

// The playlist area's seams for tests, each with a recording room and the
// snacks shown, in order.
// - RecordingPlaylistCommands records the verbs and answers each from a
//   queue the test fills: what view models decide.
// - FakePlaylistCommands runs the real verbs over the real clients on a
//   recording transport (absent while "signed out"): what goes over the wire.

#include "fake_http_transport.h"
#include "protocol/json.h"
#include "recording_room_commands.h"
#include "screens/playlists/playlist_commands.h"
#include "verb_recorder.h"

#include "qstring_print.h"

#include <QString>
#include <QStringList>

#include <ostream>

namespace korvanta::testing {

class RecordingPlaylistCommands final : public playlists::PlaylistCommands, public VerbRecorder {
public:
    RecordingRoomCommands roomCalls;
    bool loggedIn = true;
    QStringList snacks;  // "<tone>: <message>"

    bool signedIn() const override { return loggedIn; }
    QCoro::Task<protocol::Playlist> createPlaylist(QString name) override {
        return recorded<protocol::Playlist>("createPlaylist", {name});
    }
    QCoro::Task<> renamePlaylist(QString playlistId, QString name) override {
        return recorded<void>("renamePlaylist", {playlistId, name});
    }
    QCoro::Task<> deletePlaylist(QString playlistId) override {
        return recorded<void>("deletePlaylist", {playlistId});
    }
    QCoro::Task<> addPlaylistItem(QString playlistId, QString trackId) override {
        return recorded<void>("addPlaylistItem", {playlistId, trackId});
    }
    QCoro::Task<> movePlaylistItem(QString playlistId, QString itemId, double position) override {
        return recorded<void>("movePlaylistItem", {playlistId, itemId, QString::number(position)});
    }
    QCoro::Task<> removePlaylistItem(QString playlistId, QString itemId) override {
        return recorded<void>("removePlaylistItem", {playlistId, itemId});
    }
    QCoro::Task<PlayInRoomResult> playPlaylist(QString playlistId, QString roomId) override {
        return recorded<PlayInRoomResult>("playPlaylist", {playlistId, roomId});
    }
    QCoro::Task<AppleMusicPlaylistDetail> fetchAppleMusicPlaylist(QString playlistId,
                                                                  std::optional<QString> ownerId,
                                                                  std::optional<QString> roomId) override {
        return recorded<AppleMusicPlaylistDetail>(
            "fetchAppleMusicPlaylist",
            {playlistId, ownerId.value_or(QStringLiteral("-")), roomId.value_or(QStringLiteral("-"))});
    }
    QCoro::Task<PlayInRoomResult> playAppleMusicPlaylist(std::optional<QString> ownerId, QString playlistId,
                                                         QString roomId) override {
        return recorded<PlayInRoomResult>("playAppleMusicPlaylist",
                                          {ownerId.value_or(QStringLiteral("-")), playlistId, roomId});
    }
    QCoro::Task<> enqueueLink(QString roomId, QString link) override {
        return recorded<void>("enqueueLink", {roomId, link});
    }
    RoomCommands& room() override { return roomCalls; }
    void showSnack(const QString& message, AppToast tone) override {
        snacks.push_back(appToastName(tone) + ": " + message);
    }
};

class FakePlaylistCommands final : public playlists::ClientPlaylistCommands {
public:
    FakeHttpTransport http;
    RecordingRoomCommands roomCalls;
    bool loggedIn = true;
    QStringList snacks;  // "<tone>: <message>"

    bool signedIn() const override { return loggedIn; }
    std::optional<PlaylistsApi> playlistsApi() const override {
        return loggedIn ? std::optional<PlaylistsApi>(PlaylistsApi(ctx())) : std::nullopt;
    }
    std::optional<LibraryApi> libraryApi() const override {
        return loggedIn ? std::optional<LibraryApi>(LibraryApi(ctx())) : std::nullopt;
    }
    RoomCommands& room() override { return roomCalls; }
    void showSnack(const QString& message, AppToast tone) override {
        snacks.push_back(appToastName(tone) + ": " + message);
    }

    // "METHOD path[?query] body" of every request, in order.
    QStringList sent() const {
        QStringList out;
        for (const auto& r : http.requests()) {
            const QString query = r.url.query();
            out.push_back(QString::fromLatin1(r.method) + " " + r.url.path() +
                          (query.isEmpty() ? QString() : "?" + query) +
                          (r.body ? " " + QString::fromUtf8(*r.body) : QString()));
        }
        return out;
    }

private:
    RestContext ctx() const {
        return RestContext{const_cast<FakeHttpTransport*>(&http), "http://h", "ann", QString("tok")};
    }
};

namespace playlist_fixtures {

inline protocol::Track song(std::string id, std::string title,
                            std::optional<std::string> artist = std::nullopt,
                            std::optional<std::int64_t> durationMs = std::nullopt) {
    protocol::UploadTrack t;
    t.id = std::move(id);
    t.userId = "ann";
    t.title = std::move(title);
    t.artist = std::move(artist);
    t.durationMs = durationMs;
    t.blobSha = "sha";
    return t;
}

// A playlist "p1" of ann's whose items i1, i2, … sit at the given keys.
inline protocol::Playlist playlistAt(std::vector<double> positions, std::string name = "Warm-up") {
    protocol::Playlist p;
    p.id = "p1";
    p.userId = "ann";
    p.name = std::move(name);
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        p.items.push_back({"i" + n, "p1", positions[i], song("t" + n, "Song " + n), 0});
    }
    return p;
}

inline QByteArray reply(const protocol::Playlist& p) {
    return QByteArray::fromStdString(protocol::encodeJson(p));
}

}  // namespace playlist_fixtures

}  // namespace korvanta::testing
