#pragma once

// The player's seams as the app fills them today: commands through the
// session, video lookups through the REST API, and stand-ins for the browser
// players, which are not built yet (they report "not ready" and refuse every
// start, so streaming items fail with the driver's text instead of hanging).

#include "audio/player_seams.h"
#include "platform/audio_deck.h"
#include "platform/clock.h"

#include <QString>

#include <functional>
#include <optional>
#include <string>

namespace korvanta {

class ConnectionController;
class HttpTransport;
class RoomCommands;
class ServerUrlNotifier;

class RoomPlaybackCommands final : public PlaybackCommands {
public:
    explicit RoomPlaybackCommands(RoomCommands& commands) : commands_(commands) {}
    bool play() override;
    bool pause() override;
    bool seek(std::int64_t positionMs) override;
    bool next() override;
    bool setPlaying(bool playing) override;
    bool selectQueueItem(const std::string& itemId) override;
    bool rerollRandomItem(const std::string& itemId) override;
    bool setQueueItemSpeed(const std::string& itemId, double speed) override;
    void pushState(const PlaybackPush& push) override;

private:
    RoomCommands& commands_;
};

class RestVideoResolver final : public VideoResolver {
public:
    RestVideoResolver(HttpTransport& transport, ConnectionController& connection,
                      ServerUrlNotifier& serverUrl)
        : transport_(transport), connection_(connection), serverUrl_(serverUrl) {}
    QCoro::Task<std::optional<std::string>> spotify(protocol::SpotifyTrack track) override;
    QCoro::Task<std::optional<std::string>> appleMusic(protocol::AppleMusicTrack track) override;

private:
    HttpTransport& transport_;
    ConnectionController& connection_;
    ServerUrlNotifier& serverUrl_;
};

class OfflineRemoteDriver final : public RemoteDriver {
public:
    explicit OfflineRemoteDriver(std::string name, QObject* parent = nullptr);
    const RemoteDriverState& state() const override { return state_; }
    QCoro::Task<bool> play(std::string id) override;
    void resume() override {}
    void pause() override {}
    void fadeOutAndPause() override {}
    void seek(std::int64_t) override {}
    void setVolume(double) override {}
    void setPlaybackRate(double) override {}

private:
    RemoteDriverState state_;
};

// libmpv decks; an engine that cannot start gives no deck (the player then
// shows a load failure instead of the app going down).
AudioDeckFactory mpvDeckFactory(Clock& clock);

}  // namespace korvanta
