#pragma once

// Plays Apple Music songs on the player page the user keeps open in the
// system browser (signed in to Apple Music there): commands are relayed by
// the server, the page's state comes back as bridge-state pushes. The app
// never opens that page by itself; the user does, through openPlayerTab.

#include "audio/fade_out.h"
#include "audio/player_seams.h"
#include "platform/clock.h"
#include "protocol/expected_field.h"
#include "services/http/rest_conventions.h"
#include "state/session_notifiers.h"

#include <QUrl>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace korvanta {

class HttpTransport;

enum class AppleMusicAvailability { bridgeOffline, needsAuthorize, notSubscribed, ready };

struct AppleMusicDriverState {
    AppleMusicAvailability availability = AppleMusicAvailability::bridgeOffline;
    std::optional<std::string> deviceId;
    bool playing = false;
    std::int64_t positionMs = 0;
    std::optional<std::int64_t> durationMs;
    std::optional<std::string> activeSongId;
    std::optional<std::string> errorMessage;
};

class AppleMusicDriver final : public RemoteDriver {
    Q_OBJECT
public:
    static constexpr std::int64_t interpolationTickMs = 100;
    static constexpr std::int64_t fadeTickMs = 80;

    struct Dependencies {
        Clock& clock;
        HttpTransport& transport;
        AppleMusicBridgeStateNotifier& bridgeState;
        // Absent while nobody is signed in.
        std::function<std::optional<RestContext>()> context;
        // Signed in, in a room, its master, and its active item an Apple Music track.
        std::function<bool()> appleItemActive;
        std::vector<Notifier*> interpolationInputs;
        // Opens a URL in the system browser; false when it could not.
        std::function<bool(const QUrl&)> openBrowser;
    };

    explicit AppleMusicDriver(Dependencies dependencies, QObject* parent = nullptr);
    ~AppleMusicDriver() override;

    const AppleMusicDriverState& driverState() const { return state_; }

    const RemoteDriverState& state() const override { return remote_; }
    QCoro::Task<bool> play(std::string songId) override;
    void resume() override { resumeTask(); }
    void pause() override { pauseTask(); }
    void fadeOutAndPause() override;
    void seek(std::int64_t positionMs) override { seekTask(positionMs); }
    void setVolume(double volume) override;
    void setPlaybackRate(double rate) override;

    QCoro::Task<bool> pauseTask();
    QCoro::Task<bool> resumeTask();
    QCoro::Task<bool> seekTask(std::int64_t positionMs);
    bool openPlayerTab();

private:
    QCoro::Task<bool> post(QString command, std::string body);
    void postQuietly(QString command, std::string body);
    void onBridgeState();
    void reconcileInterpolation();
    void tickInterpolation();
    void cancelFade();
    // Every command but volume and rate replaces the one before; an earlier
    // command that wakes up later finds its generation gone.
    std::uint64_t supersede() { return ++generation_; }
    // Hands the state, changed in place, to the player's view of it.
    void publish();
    std::int64_t monoMs() const { return d_.clock.nowMs(); }

    Dependencies d_;
    AppleMusicDriverState state_;
    RemoteDriverState remote_;
    protocol::ExpectedField<std::int64_t> expectedPosition_ = protocol::expectedPosition();
    protocol::ExpectedField<bool> expectedPlaying_;
    std::int64_t anchorPositionMs_ = 0;
    // Monotonic: a wall clock set by minutes would make a song look over.
    std::int64_t anchorAtMs_ = 0;
    bool interpolating_ = false;
    TimerHandle interpolationTimer_;
    double rate_ = 1.0;
    FadeOut fade_;
    std::uint64_t generation_ = 0;
    // A pause posted while a song's start was on its way may have reached the
    // page first; it is posted again once the starts are answered, unless a
    // newer command took over.
    int startsPosting_ = 0;
    std::optional<std::uint64_t> pauseAgain_;
};

}  // namespace korvanta
