#pragma once

#include "audio/player_state.h"
#include "core/notifier.h"
#include "player_port.h"
#include "scrub_controller.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

#include "now_playing_logic.h"

#include <functional>
#include <optional>

namespace korvanta {

class RoomNotifier;

namespace nowplaying {

// The bar, its controls and the expanded player read one object. It mirrors
// nothing: every property is computed from the player's state when asked,
// and the notifications are split so that a position tick repaints only the
// times and a speed change only the speed readouts.
class NowPlayingViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the view-model factory")

    // --- stage and item (stageChanged) ---
    Q_PROPERTY(int stage READ stage NOTIFY stageChanged)
    Q_PROPERTY(bool hasItem READ hasItem NOTIFY stageChanged)
    Q_PROPERTY(QString itemId READ itemId NOTIFY stageChanged)
    Q_PROPERTY(QString title READ title NOTIFY stageChanged)
    Q_PROPERTY(QString artist READ artist NOTIFY stageChanged)
    Q_PROPERTY(QString coverUrl READ coverUrl NOTIFY stageChanged)
    Q_PROPERTY(QString roundIdentity READ roundIdentity NOTIFY stageChanged)
    Q_PROPERTY(QString sourcePillLabel READ sourcePillLabel NOTIFY stageChanged)
    Q_PROPERTY(QString sourcePillColor READ sourcePillColor NOTIFY stageChanged)
    Q_PROPERTY(bool canControl READ canControl NOTIFY stageChanged)
    Q_PROPERTY(bool speedEnabled READ speedEnabled NOTIFY stageChanged)
    Q_PROPERTY(bool isClapBreak READ isClapBreak NOTIFY stageChanged)
    Q_PROPERTY(QString upNext READ upNext NOTIFY stageChanged)
    Q_PROPERTY(bool hintDismissed READ hintDismissed NOTIFY stageChanged)
    // --- playing flags (playingChanged) ---
    Q_PROPERTY(bool playing READ playing NOTIFY playingChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY playingChanged)
    Q_PROPERTY(bool live READ live NOTIFY playingChanged)
    Q_PROPERTY(bool fillerActive READ fillerActive NOTIFY playingChanged)
    Q_PROPERTY(bool spacerHeld READ spacerHeld NOTIFY playingChanged)
    Q_PROPERTY(bool clapListening READ clapListening NOTIFY playingChanged)
    Q_PROPERTY(QString nextTooltip READ nextTooltip NOTIFY playingChanged)
    Q_PROPERTY(QString holdLabel READ holdLabel NOTIFY playingChanged)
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
    // Waveform peaks of the current upload; empty draws the plain slider.
    Q_PROPERTY(QList<qreal> peaks READ peaks NOTIFY positionChanged)
    // --- speed (speedChanged) ---
    Q_PROPERTY(double speed READ speed NOTIFY speedChanged)
    Q_PROPERTY(QString speedReadout READ speedReadout NOTIFY speedChanged)
    Q_PROPERTY(QString speedPercent READ speedPercent NOTIFY speedChanged)
    Q_PROPERTY(QString heroSpeed READ heroSpeed NOTIFY speedChanged)
    Q_PROPERTY(int bpm READ bpm NOTIFY speedChanged)
    Q_PROPERTY(QString phoneSubtitle READ phoneSubtitle NOTIFY speedChanged)
    Q_PROPERTY(bool phoneSubtitleUnavailable READ phoneSubtitleUnavailable NOTIFY speedChanged)
    // --- footnote (footnoteChanged) ---
    Q_PROPERTY(int footnoteKind READ footnoteKind NOTIFY footnoteChanged)
    Q_PROPERTY(QString footnoteText READ footnoteText NOTIFY footnoteChanged)
    Q_PROPERTY(bool footnotePositive READ footnotePositive NOTIFY footnoteChanged)
    Q_PROPERTY(QString footnoteButtonTooltip READ footnoteButtonTooltip NOTIFY footnoteChanged)

public:
    struct Dependencies {
        PlayerPort& player;
        RoomNotifier* room = nullptr;
        ValueNotifier<bool>* hintDismissed = nullptr;
        std::function<void()> dismissHint = {};
        std::function<QString()> httpBase = {};
        // Footnote inputs that are not the player's own state.
        std::function<bool()> isMaster = {};
        std::function<std::optional<bool>()> appleMusicConfigured = {};
        std::function<YouTubeAvailability()> youtubeAvailability = {};
        std::function<AppleMusicAvailability()> appleMusicAvailability = {};
        std::function<void()> openAppleMusicPlayer = {};
        PeaksSource* peaks = nullptr;
    };

    explicit NowPlayingViewModel(Dependencies dependencies, QObject* parent = nullptr);

    // The layout for one place of the bar; QML reads it through that bar's
    // BarLayout, which follows stageChanged.
    BarContent content(const BarPlace& place, double contentWidth) const;
    Q_INVOKABLE QString trackKey(const QString& prefix) const;
    Q_INVOKABLE bool flingOpens(double verticalVelocity) const;

    int stage() const;
    bool hasItem() const { return state().item.has_value(); }
    QString itemId() const;
    QString title() const;
    QString artist() const;
    QString coverUrl() const;
    QString roundIdentity() const;
    QString sourcePillLabel() const;
    QString sourcePillColor() const;
    bool canControl() const { return state().canControlTransport(); }
    bool speedEnabled() const;
    bool isClapBreak() const;
    QString upNext() const;
    bool hintDismissed() const;
    bool playing() const { return canControl() && state().playing; }
    bool loading() const { return state().loading; }
    bool live() const;
    bool fillerActive() const { return state().fillerActive; }
    bool spacerHeld() const { return state().spacerHeld; }
    bool clapListening() const { return state().clapListening; }
    QString nextTooltip() const;
    QString holdLabel() const;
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
    double speed() const { return state().speed; }
    QString speedReadout() const;
    QString speedPercent() const;
    QString heroSpeed() const;
    int bpm() const;  // 0 without a source tempo
    QString phoneSubtitle() const;
    bool phoneSubtitleUnavailable() const;
    int footnoteKind() const;
    QString footnoteText() const;
    bool footnotePositive() const;
    QString footnoteButtonTooltip() const;

    ScrubController& scrub() { return scrub_; }

public Q_SLOTS:
    void togglePlayPause();
    void next();
    void prev();
    void skip(int deltaSeconds);
    void scrubTo(double fraction);
    void scrubRelease();
    void dragSpeed(double speed);
    void releaseSpeed(double speed);
    void stepSpeed(int direction);
    void resetSpeed();
    void toggleSpacerHold();
    void clearError();
    void dismissHint();
    void openAppleMusicPlayer();
    // The footnote reads other sources too; their owners call this.
    void refreshFootnote();

Q_SIGNALS:
    void stageChanged();
    void playingChanged();
    void positionChanged();
    void speedChanged();
    void footnoteChanged();
    // The player lost its item (the queue emptied, the room was left).
    void itemGone();

private:
    const PlayerState& state() const { return deps_.player.state(); }
    void onPlayerChanged();
    static QCoro::Task<> setThenCommitSpeed(QPointer<NowPlayingViewModel> self, double speed);
    void updateScrub();

    Dependencies deps_;
    PlayerState last_;
    ScrubController scrub_;
};

}  // namespace nowplaying
}  // namespace korvanta
