#pragma once

// What the player drives besides its own decks: the browser players of the
// video site and Apple Music, the filler music of gaps, the clap listener,
// the lookups of video equivalents, the audio cache and the room commands.
// Each is an interface so tests put a scripted fake in its place and the
// app can wire inert stand-ins until the real one exists.

#include "core/notifier.h"
#include "protocol/track.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace korvanta {

namespace protocol {
struct QueueItem;
}

// What a browser player reports.
struct RemoteDriverState {
    // The page answers requests (the driver's availability is "ready").
    bool ready = false;
    // A start was requested and has not begun playing yet.
    bool starting = false;
    bool playing = false;
    std::int64_t positionMs = 0;
    std::optional<std::int64_t> durationMs;
    std::optional<std::string> errorCode;
    std::optional<std::string> errorMessage;
};

// A player page the server relays requests to. `changed()` fires on every
// report; the player keeps the previous report itself.
class RemoteDriver : public Notifier {
    Q_OBJECT
public:
    using Notifier::Notifier;
    ~RemoteDriver() override = default;

    virtual const RemoteDriverState& state() const = 0;
    // Marks a start as pending before its id is known (a lookup first).
    virtual void prepareStart() {}
    virtual void cancelStart() {}
    // Starts from the beginning; false when the page refused.
    virtual QCoro::Task<bool> play(std::string id) = 0;
    virtual void resume() = 0;
    virtual void pause() = 0;
    // 3 s down to silence, then a pause and the volume back to full.
    virtual void fadeOutAndPause() = 0;
    virtual void seek(std::int64_t positionMs) = 0;
    virtual void setVolume(double volume) = 0;
    virtual void setPlaybackRate(double rate) = 0;
    // Loads the next video ahead of time (video site only).
    virtual void cueNext(std::string /*videoId*/) {}
};

enum class FillerPhase { none, leadIn, spacer, tailOut };

// Music under a gap between dances.
class FillerEngine {
public:
    virtual ~FillerEngine() = default;
    virtual bool isActive() const = 0;
    virtual FillerPhase phase() const = 0;
    virtual std::optional<std::string> leadInItemId() const = 0;
    bool isLeadInFor(const std::string& itemId) const {
        return phase() == FillerPhase::leadIn && leadInItemId() == itemId;
    }
    virtual void start(std::int64_t msUntilEnd, const protocol::QueueItem& item, double initialVolume,
                       FillerPhase phase) = 0;
    virtual void stop() = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void beginTailOut() = 0;
    virtual void applySpacerEnvelope(std::int64_t elapsedMs, std::int64_t totalMs) = 0;
    virtual void adoptLeadInAsSpacer() = 0;
    virtual void setVolume(double volume) = 0;
};

// The microphone waiting for the clap that ends a clap gap.
class ClapListener {
public:
    virtual ~ClapListener() = default;
    // True when the microphone runs (also when it already ran).
    virtual QCoro::Task<bool> start() = 0;
    virtual void stop() = 0;
    virtual bool listening() const = 0;
};

struct ClapCallbacks {
    std::function<void()> detected;
    std::function<void(const QString&)> unavailable;
};

// Video equivalents of streaming tracks, looked up on the server; absent
// when it found none or the lookup failed.
class VideoResolver {
public:
    virtual ~VideoResolver() = default;
    virtual QCoro::Task<std::optional<std::string>> spotify(protocol::SpotifyTrack track) = 0;
    virtual QCoro::Task<std::optional<std::string>> appleMusic(protocol::AppleMusicTrack track) = 0;
};

// Where uploads are kept on disk.
class BlobCache {
public:
    virtual ~BlobCache() = default;
    // Blobs are kept per server: `httpBase` names the one asked.
    virtual std::optional<QString> cachedPath(const QString& sha, const QString& httpBase) = 0;
    virtual void ensureCached(const QStringList& shas, const QString& httpBase) = 0;
    // A cached file the player could not open goes; the blob streams instead.
    virtual void discard(const QString& sha, const QString& httpBase) = 0;
};

// The playback state the master reports to the room.
struct PlaybackPush {
    bool playing = false;
    std::int64_t positionMs = 0;
    std::optional<std::int64_t> durationMs;
    std::optional<std::string> error;
    bool stalled = false;
    std::optional<std::string> degraded;
    bool loading = false;
};

// The room commands the player sends (the session's command methods). Each
// answers whether its request went out; one that did not has been said to
// the user already, and the player then shows nothing of it as taken.
class PlaybackCommands {
public:
    virtual ~PlaybackCommands() = default;
    virtual bool play() = 0;
    virtual bool pause() = 0;
    virtual bool seek(std::int64_t positionMs) = 0;
    virtual bool next() = 0;
    virtual bool setPlaying(bool playing) = 0;
    virtual bool selectQueueItem(const std::string& itemId) = 0;
    virtual bool rerollRandomItem(const std::string& itemId) = 0;
    virtual bool setQueueItemSpeed(const std::string& itemId, double speed) = 0;
    virtual void pushState(const PlaybackPush& push) = 0;
};

}  // namespace korvanta
