#pragma once

// Filler music for the gaps between dances: uploads picked at random from a
// track, a playlist or a folder tree, each started at a random point, on a
// deck of its own beside the player's. It never advances the queue and talks
// to the server only to fetch audio.

#include "audio/player_seams.h"
#include "platform/audio_deck.h"
#include "platform/clock.h"
#include "protocol/library.h"
#include "protocol/playlist.h"
#include "protocol/room.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvanta {

// The tracks a gap plays and the scale every filler volume is multiplied by.
struct FillerResolution {
    std::vector<protocol::UploadTrack> tracks;
    double volumeScale = 1.0;
};

class DeckFillerEngine final : public QObject, public FillerEngine {
    Q_OBJECT
public:
    static constexpr std::int64_t loadWaitMs = 10000;
    static constexpr std::int64_t tailOutMs = 3000;
    static constexpr std::int64_t tailTickMs = 100;
    // Once every track of the list failed in a row, the next try waits this
    // long: the network may be down (a venue's relay), and it comes back.
    static constexpr std::int64_t retryAfterMs = 3000;

    struct Dependencies {
        Clock& clock;
        AudioDeckFactory deckFactory;
        std::function<std::shared_ptr<const protocol::Room>()> room;
        std::function<std::shared_ptr<const protocol::Library>()> library;
        std::function<std::vector<protocol::Playlist>()> playlists;
        std::function<QString()> httpBase;
        std::function<bool()> isMaster;
        std::function<std::int64_t()> spacerRemainingMs;
        // Picks uniformly from [0, n); null uses a fresh random device.
        std::function<std::size_t(std::size_t)> random;
        // The uploads kept on this device: they play without the network.
        // Null means every track streams from the server.
        BlobCache* cache = nullptr;
    };

    explicit DeckFillerEngine(Dependencies dependencies, QObject* parent = nullptr);
    ~DeckFillerEngine() override;

    bool isActive() const override { return active_; }
    FillerPhase phase() const override { return phase_; }
    std::optional<std::string> leadInItemId() const override { return leadInItemId_; }
    void start(std::int64_t msUntilEnd, const protocol::QueueItem& item, double initialVolume,
               FillerPhase phase) override;
    void stop() override;
    void pause() override;
    void resume() override;
    void beginTailOut() override;
    void applySpacerEnvelope(std::int64_t elapsedMs, std::int64_t totalMs) override;
    void adoptLeadInAsSpacer() override;
    void setVolume(double volume) override;

    // The filler of `item` on this device now (empty when it has none).
    FillerResolution resolve(const protocol::QueueItem& item) const;
    // Where a track of durationMs starts so that the rest of the gap plus
    // half a second is left; 0 when it is not long enough for that.
    std::int64_t pickStartMs(std::int64_t durationMs, std::int64_t remainingMs) const;
    // How many failed loads in a row end the attempts for a list this long.
    static int failureLimit(std::size_t trackCount);

    const std::vector<protocol::UploadTrack>& tracks() const { return tracks_; }
    // Every track failed in a row: the engine waits before it tries the
    // next one (and goes on trying, one track at a time, until it plays).
    bool gaveUp() const { return gaveUp_; }

private:
    static QCoro::Task<> loadCurrent(QPointer<DeckFillerEngine> self, std::uint64_t generation);
    void advance();
    void onCompleted();
    void onFailed(const QString& message);
    // A track that would not load or sound: the next one, or giving up.
    void failTrack();
    void giveUpOrAdvance(int failures);
    void writeVolume(double volume);
    std::int64_t remainingMs() const;
    std::size_t pick(std::size_t n) const;
    std::vector<protocol::UploadTrack> shuffled(std::vector<protocol::UploadTrack> tracks) const;
    // The tracks this device holds first, each group in its order.
    std::vector<protocol::UploadTrack> cachedFirst(std::vector<protocol::UploadTrack> tracks) const;
    std::optional<QString> cachedPath(const protocol::UploadTrack& track) const;

    Dependencies d_;
    bool active_ = false;
    FillerPhase phase_ = FillerPhase::none;
    std::optional<std::string> leadInItemId_;
    std::vector<protocol::UploadTrack> tracks_;
    std::size_t index_ = 0;
    double volumeScale_ = 1.0;
    double lastVolume_ = 0.0;
    std::int64_t endsAtMs_ = 0;
    bool fadeInEnabled_ = true;
    int failures_ = 0;
    // Tracks in a row that opened and then could not sound.
    int soundFailures_ = 0;
    bool gaveUp_ = false;
    // Each load belongs to one start; a load of a stopped or replaced filler
    // neither plays nor counts as a failure.
    std::uint64_t generation_ = 0;
    std::unique_ptr<AudioDeck> deck_;
    QMetaObject::Connection completion_;
    QMetaObject::Connection failure_;
    TimerHandle tailTimer_;
    TimerHandle retryTimer_;
    std::int64_t tailElapsedMs_ = 0;
};

}  // namespace korvanta
