#include "audio/player_wiring.h"
#include "core/logging.h"

#include "audio/mpv_audio_deck.h"
#include "services/api/voice_api.h"
#include "services/http/rest_conventions.h"
#include "state/server_url_notifier.h"
#include "ws/connection_controller.h"
#include "ws/room_commands.h"

#include <QDebug>

#include <chrono>

namespace korvanta {

bool RoomPlaybackCommands::play() {
    return commands_.playbackPlay();
}
bool RoomPlaybackCommands::pause() {
    return commands_.playbackPause();
}
bool RoomPlaybackCommands::seek(std::int64_t positionMs) {
    return commands_.playbackSeek(positionMs);
}
bool RoomPlaybackCommands::next() {
    return commands_.playbackNext();
}
bool RoomPlaybackCommands::setPlaying(bool playing) {
    return commands_.setPlaying(playing);
}
bool RoomPlaybackCommands::selectQueueItem(const std::string& itemId) {
    return commands_.selectQueueItem(itemId);
}
bool RoomPlaybackCommands::rerollRandomItem(const std::string& itemId) {
    return commands_.rerollRandomItem(itemId);
}
bool RoomPlaybackCommands::setQueueItemSpeed(const std::string& itemId, double speed) {
    return commands_.setQueueItemSpeed(itemId, speed);
}
void RoomPlaybackCommands::pushState(const PlaybackPush& push) {
    using std::chrono::milliseconds;
    std::optional<std::chrono::microseconds> duration;
    if (push.durationMs) duration = milliseconds(*push.durationMs);
    commands_.pushPlaybackState(push.playing, milliseconds(push.positionMs), duration, push.error,
                                push.stalled ? std::optional<bool>(true) : std::nullopt, push.degraded,
                                push.loading ? std::optional<bool>(true) : std::nullopt);
}

namespace {

RestContext contextOf(HttpTransport& transport, const ConnectionController& connection,
                      const ServerUrlNotifier& serverUrl) {
    RestContext context;
    context.transport = &transport;
    context.base = wsUrlToHttpBase(serverUrl.value());
    const ConnectionState& state = connection.state();
    if (state.user) context.userId = QString::fromStdString(state.user->id);
    context.bearerToken = state.bearerToken;
    return context;
}

std::optional<QString> optionalText(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    return QString::fromStdString(*text);
}

}  // namespace

QCoro::Task<std::optional<std::string>> RestVideoResolver::spotify(protocol::SpotifyTrack track) {
    const RestContext context = contextOf(transport_, connection_, serverUrl_);
    auto resolve = resolveSpotifyVideoId(transport_, QString::fromStdString(track.spotifyUri),
                                         QString::fromStdString(track.title), optionalText(track.artist),
                                         context.base, authHeaders(context));
    const std::optional<QString> id = co_await resolve;
    if (!id) co_return std::nullopt;
    co_return id->toStdString();
}

QCoro::Task<std::optional<std::string>> RestVideoResolver::appleMusic(protocol::AppleMusicTrack track) {
    const RestContext context = contextOf(transport_, connection_, serverUrl_);
    const QString ref = QString::fromStdString(track.storefront + ":" + track.appleMusicSongId);
    auto resolve = resolveAppleVideoId(transport_, ref, QString::fromStdString(track.title),
                                       optionalText(track.artist), context.base, authHeaders(context));
    const std::optional<QString> id = co_await resolve;
    if (!id) co_return std::nullopt;
    co_return id->toStdString();
}

OfflineRemoteDriver::OfflineRemoteDriver(std::string name, QObject* parent) : RemoteDriver(parent) {
    state_.errorMessage = "The " + name + " player is not available in this version.";
}

QCoro::Task<bool> OfflineRemoteDriver::play(std::string) {
    co_return false;
}

AudioDeckFactory mpvDeckFactory(Clock& clock) {
    return [&clock]() -> std::unique_ptr<AudioDeck> {
        try {
            return std::make_unique<MpvAudioDeck>(clock);
        } catch (const AudioDeckError& e) {
            qCDebug(lcAudio).noquote() << "[player] no audio engine:" << e.what();
            return nullptr;
        }
    };
}

}  // namespace korvanta
