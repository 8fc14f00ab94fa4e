#pragma once

#include "audio/apple_music_driver.h"
#include "audio/player_state.h"
#include "audio/youtube_driver.h"
#include "core/watched.h"
#include "platform/clock.h"
#include "player_commands.h"
#include "protocol/room.h"
#include "scrub_controller.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>

#include "now_playing_logic.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace korvanta::nowplaying {

// The bar, its controls and the expanded player read one object. Every
// property is computed from the player's state and the other inputs when
// asked, and the notifications are split by concern, so that a position
// tick repaints only the times and a speed change only the speed readouts.
class NowPlayingViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the view-model factory")

    // --- stage and item (stageChanged) ---
    Q_PROPERTY(int stage READ stage NOTIFY stageChanged)
    Q_PROPERTY(bool hasItem READ hasItem NOTIFY stageChanged)
    // The item is a gap or a clap break.
    Q_PROPERTY(bool spacerStage READ spacerStage NOTIFY stageChanged)
    Q_PROPERTY(QString itemId READ itemId NOTIFY stageChanged)
    Q_PROPERTY(QString title READ title NOTIFY stageChanged)
    Q_PROPERTY(QString artist READ artist NOTIFY stageChanged)
    Q_PROPERTY(QString sourcePillLabel READ sourcePillLabel NOTIFY stageChanged)
    Q_PROPERTY(QString sourcePillColor READ sourcePillColor NOTIFY stageChanged)
    Q_PROPERTY(bool canControl READ canControl NOTIFY stageChanged)
    Q_PROPERTY(bool speedEnabled READ speedEnabled NOTIFY stageChanged)
    Q_PROPERTY(bool isClapBreak READ isClapBreak NOTIFY stageChanged)
    // The hand of a clap break, else the timer.
    Q_PROPERTY(QString spacerGlyph READ spacerGlyph NOTIFY stageChanged)
    // --- cover (coverChanged): the item's, resolved against the server ---
    Q_PROPERTY(QString coverUrl READ coverUrl NOTIFY coverChanged)
    // --- what the room's queue says about the item (queueChanged) ---
    Q_PROPERTY(QString roundIdentity READ roundIdentity NOTIFY queueChanged)
    Q_PROPERTY(QString upNext READ upNext NOTIFY queueChanged)
    // --- the empty bar's hint (hintChanged) ---
    Q_PROPERTY(bool hintDismissed READ hintDismissed NOTIFY hintChanged)
    // --- playing flags (playingChanged) ---
    Q_PROPERTY(bool playing READ playing NOTIFY playingChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY playingChanged)
    Q_PROPERTY(bool live READ live NOTIFY playingChanged)
    // The cover pulses on the beat: playing, with a known tempo.
    Q_PROPERTY(bool pulsing READ pulsing NOTIFY playingChanged)
    Q_PROPERTY(bool fillerActive READ fillerActive NOTIFY playingChanged)
    Q_PROPERTY(bool spacerHeld READ spacerHeld NOTIFY playingChanged)
    Q_PROPERTY(bool clapListening READ clapListening NOTIFY playingChanged)
    Q_PROPERTY(QString playPauseTooltip READ playPauseTooltip NOTIFY playingChanged)
    Q_PROPERTY(QString playPauseGlyph READ playPauseGlyph NOTIFY playingChanged)
    // The next button of the gap's own contents.
    Q_PROPERTY(QString spacerNextTooltip READ spacerNextTooltip NOTIFY playingChanged)
    Q_PROPERTY(QString holdLabel READ holdLabel NOTIFY playingChanged)
    Q_PROPERTY(QString holdGlyph READ holdGlyph NOTIFY playingChanged)
    // --- position (positionChanged) ---
    Q_PROPERTY(double scrubValue READ scrubValue NOTIFY positionChanged)
    Q_PROPERTY(QString elapsedText READ elapsedText NOTIFY positionChanged)
    Q_PROPERTY(QString totalText READ totalText NOTIFY positionChanged)
    Q_PROPERTY(bool scrubInteractive READ scrubInteractive NOTIFY positionChanged)
    Q_PROPERTY(double progress READ progress NOTIFY positionChanged)
    Q_PROPERTY(QString progressLabel READ progressLabel NOTIFY positionChanged)
    Q_PROPERTY(QString progressValue READ progressValue NOTIFY positionChanged)
    Q_PROPERTY(QString countdownHeader READ countdownHeader NOTIFY positionChanged)
    Q_PROPERTY(QString countdownBody READ countdownBody NOTIFY positionChanged)
    Q_PROPERTY(QString countInText READ countInText NOTIFY positionChanged)
    Q_PROPERTY(QString compactSpacerTitle READ compactSpacerTitle NOTIFY positionChanged)
    Q_PROPERTY(QString compactSpacerStatus READ compactSpacerStatus NOTIFY positionChanged)
    // The hero title's box: two lines at its size and line height (in
    // pixels: the line height is a share of the size, not of the font's own
    // line spacing).
    Q_PROPERTY(double heroTitleSize READ heroTitleSize CONSTANT)
    Q_PROPERTY(double heroTitleLineHeight READ heroTitleLineHeight CONSTANT)
    Q_PROPERTY(double heroTitleHeight READ heroTitleHeight CONSTANT)
    // Waveform peaks of the current upload; none draws the plain slider.
    Q_PROPERTY(QList<qreal> peaks READ peaks NOTIFY positionChanged)
    Q_PROPERTY(bool hasPeaks READ hasPeaks NOTIFY positionChanged)
    // --- speed (speedChanged) ---
    Q_PROPERTY(double speed READ speed NOTIFY speedChanged)
    // The speed as the slider places it, inside the slider's range.
    Q_PROPERTY(double sliderSpeed READ sliderSpeed NOTIFY speedChanged)
    Q_PROPERTY(QString speedReadout READ speedReadout NOTIFY speedChanged)
    Q_PROPERTY(QString speedPercent READ speedPercent NOTIFY speedChanged)
    Q_PROPERTY(QString heroSpeed READ heroSpeed NOTIFY speedChanged)
    Q_PROPERTY(int bpm READ bpm NOTIFY speedChanged)
    Q_PROPERTY(QString phoneSubtitle READ phoneSubtitle NOTIFY speedChanged)
    Q_PROPERTY(bool phoneSubtitleUnavailable READ phoneSubtitleUnavailable NOTIFY speedChanged)
    // --- footnote (footnoteChanged) ---
    Q_PROPERTY(int footnoteKind READ footnoteKind NOTIFY footnoteChanged)
    Q_PROPERTY(bool footnoteShown READ footnoteShown NOTIFY footnoteChanged)
    Q_PROPERTY(bool footnoteIsError READ footnoteIsError NOTIFY footnoteChanged)
    // The Apple Music line's button that opens the player page.
    Q_PROPERTY(bool footnoteOpensPlayer READ footnoteOpensPlayer NOTIFY footnoteChanged)
    Q_PROPERTY(QString footnoteText READ footnoteText NOTIFY footnoteChanged)
    Q_PROPERTY(bool footnotePositive READ footnotePositive NOTIFY footnoteChanged)
    Q_PROPERTY(QString footnoteGlyph READ footnoteGlyph NOTIFY footnoteChanged)
    Q_PROPERTY(QString footnoteButtonTooltip READ footnoteButtonTooltip NOTIFY footnoteChanged)
    // --- fixed texts and measures of every form ---
    Q_PROPERTY(QString previousTooltip READ previousTooltip CONSTANT)
    Q_PROPERTY(QString nextTooltip READ nextTooltip CONSTANT)
    Q_PROPERTY(QString heldText READ heldText CONSTANT)
    Q_PROPERTY(QString expandedHeldText READ expandedHeldText CONSTANT)
    Q_PROPERTY(double minSpeed READ minSpeed CONSTANT)
    Q_PROPERTY(double maxSpeed READ maxSpeed CONSTANT)
    Q_PROPERTY(double speedStep READ speedStep CONSTANT)
    // The regular footnote keeps this height whatever it shows.
    Q_PROPERTY(double footnoteHeight READ footnoteHeight CONSTANT)

public:
    struct Inputs {
        Watched<PlayerState> player = {};
        Watched<std::shared_ptr<const protocol::Room>> room = {};
        Watched<bool> hintDismissed = {};
        Watched<QString> httpBase = {};
        // What the master's footnote says about the player pages.
        Watched<bool> isMaster = {};
        Watched<std::optional<bool>> appleMusicConfigured = {};  // absent until the server answers
        Watched<YouTubeAvailability> youtube = {};
        Watched<AppleMusicAvailability> appleMusic = {};
        // On another device, where the music is at this moment (the player's
        // position there moves on only every 250 ms); none where the
        // player's own position is as fresh. Null: the player's position.
        std::function<std::optional<std::int64_t>()> positionNow = {};
        // Times the position's redraw between the player's reports; null:
        // only the reports move it.
        Clock* clock = nullptr;
    };

    // How often the position is looked at again while `positionNow` has
    // one: as often as the master's own deck reports.
    static constexpr std::int64_t kRedrawPositionMs = 50;

    // `peaks`: where the scrub row finds waveforms; none draws the slider.
    NowPlayingViewModel(Inputs inputs, PlayerCommands& commands, PeaksSource* peaks = nullptr,
                        QObject* parent = nullptr);

    // The layout for one place of the bar; QML reads it through that bar's
    // BarLayout, which follows stageChanged and hintChanged.
    BarContent content(const BarPlace& place, double contentWidth) const;
    // A fling's vertical velocity in logical pixels per second.
    Q_INVOKABLE bool flingOpens(double verticalVelocity) const;

    int stage() const;
    bool hasItem() const { return state_.item.has_value(); }
    bool spacerStage() const { return barStage(state_) == BarStage::spacer; }
    QString itemId() const;
    QString title() const;
    QString artist() const;
    QString coverUrl() const;
    QString roundIdentity() const;
    QString sourcePillLabel() const;
    QString sourcePillColor() const;
    bool canControl() const { return state_.canControlTransport(); }
    bool speedEnabled() const;
    bool isClapBreak() const;
    QString spacerGlyph() const;
    QString upNext() const;
    bool hintDismissed() const { return in_.hintDismissed(); }
    bool playing() const { return canControl() && state_.playing; }
    bool loading() const { return state_.loading; }
    bool live() const;
    bool pulsing() const { return playing() && bpm() > 0; }
    const std::optional<protocol::QueueItem>& item() const { return state_.item; }
    bool fillerActive() const { return state_.fillerActive; }
    bool spacerHeld() const { return state_.spacerHeld; }
    bool clapListening() const { return state_.clapListening; }
    QString playPauseTooltip() const;
    QString playPauseGlyph() const;
    QString spacerNextTooltip() const;
    QString holdLabel() const;
    QString holdGlyph() const;
    double scrubValue() const;
    QString elapsedText() const;
    QString totalText() const;
    bool scrubInteractive() const;
    double progress() const;
    QString progressLabel() const;
    QString progressValue() const;
    QString countdownHeader() const;
    QString countdownBody() const;
    QString countInText() const;
    QString compactSpacerTitle() const;
    QString compactSpacerStatus() const;
    QList<qreal> peaks() const;
    bool hasPeaks() const { return scrub_.peaks() && !scrub_.peaks()->empty(); }
    double speed() const { return state_.speed; }
    double sliderSpeed() const;
    QString speedReadout() const;
    QString speedPercent() const;
    QString heroSpeed() const;
    int bpm() const;  // 0 without a source tempo
    QString phoneSubtitle() const;
    bool phoneSubtitleUnavailable() const;
    int footnoteKind() const { return static_cast<int>(footnote().kind); }
    bool footnoteShown() const { return footnote().kind != FootnoteKind::none; }
    bool footnoteIsError() const { return footnote().kind == FootnoteKind::error; }
    bool footnoteOpensPlayer() const { return footnote().kind == FootnoteKind::appleMusic; }
    QString footnoteText() const { return footnote().text; }
    bool footnotePositive() const { return footnote().positive; }
    QString footnoteGlyph() const;
    QString footnoteButtonTooltip() const { return footnote().buttonTooltip; }
    QString previousTooltip() const;
    QString nextTooltip() const;
    QString heldText() const { return nowplaying::heldText(false); }
    QString expandedHeldText() const { return nowplaying::heldText(true); }
    double minSpeed() const { return kMinSpeed; }
    double maxSpeed() const { return kMaxSpeed; }
    double speedStep() const { return kSpeedStep; }
    double footnoteHeight() const { return kFootnoteHeight; }
    double heroTitleSize() const { return kHeroTitleSize; }
    double heroTitleLineHeight() const { return kHeroTitleSize * kHeroTitleLineHeight; }
    double heroTitleHeight() const { return heroTitleBoxHeight(kHeroTitleSize); }

    ScrubController& scrub() { return scrub_; }

public Q_SLOTS:
    void togglePlayPause();
    void next();
    void prev();
    void skip(int deltaSeconds);
    void scrubTo(double fraction);
    void scrubRelease();
    // A press on a speed slider: its moves and its release belong to the
    // item shown now.
    void beginSpeedDrag();
    void dragSpeed(double speed);
    void releaseSpeed(double speed);
    void stepSpeed(int direction);
    void resetSpeed();
    void toggleSpacerHold();
    void clearError();
    void dismissHint();
    void openAppleMusicPlayer();
    // A strip drawing the position (`strip`, a view item) says how many
    // pixels wide it draws the whole track, 0 once it draws none; the
    // position is announced when it moves the widest by a pixel.
    void setStripWidth(QObject* strip, double pixels);

Q_SIGNALS:
    void stageChanged();
    void coverChanged();
    void queueChanged();
    void hintChanged();
    void playingChanged();
    void positionChanged();
    void speedChanged();
    void footnoteChanged();
    // The player lost its item (the queue emptied, the room was left).
    void itemGone();

private:
    void onPlayerChanged();
    void onHttpBaseChanged();
    Footnote footnote() const;
    static QCoro::Task<> setThenCommitSpeed(QPointer<NowPlayingViewModel> self, double speed);
    void updateScrub();
    // What the position readouts show; a tick that changes none of it is
    // not announced.
    struct PositionShown {
        QString texts;
        double fraction = -1;
    };
    PositionShown positionShown() const;
    bool positionMovedVisibly() const;
    void announcePosition();
    // The state's position replaced by where the music is now, when the
    // inputs know that; true when they did.
    bool takeFreshPosition(PlayerState& state) const;
    void redrawPosition();
    void syncRedraw(bool moving);

    Inputs in_;
    PlayerCommands& commands_;
    // The player's state as last announced: one copy per announcement, read
    // by every property.
    PlayerState state_;
    ScrubController scrub_;
    PositionShown announcedPosition_;
    // The item a speed drag began on, until its release.
    std::optional<QString> speedDragItemId_;
    // The strips drawing the position and their widths in pixels.
    std::vector<std::pair<QObject*, double>> strips_;
    TimerHandle redraw_;
};

}  // namespace korvanta::nowplaying
