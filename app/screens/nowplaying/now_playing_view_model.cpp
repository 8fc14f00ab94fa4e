#include "now_playing_view_model.h"

#include "now_playing_logic.h"
#include "ui/playback_shortcuts.h"

#include <QColor>

#include <algorithm>

#include <cmath>

namespace korvanta::nowplaying {

namespace {

// Material icons by code point.
const QString kIconClapHand = QStringLiteral("\ue925");
const QString kIconTimer = QStringLiteral("\ue425");
const QString kIconPlay = QStringLiteral("\ue037");
const QString kIconPause = QStringLiteral("\ue034");
const QString kIconPlayCircle = QStringLiteral("\ue038");
const QString kIconTimerOff = QStringLiteral("\ue426");
const QString kIconCheckCircle = QStringLiteral("\ue86c");
const QString kIconInfo = QStringLiteral("\ue88e");

const protocol::Track* trackOf(const PlayerState& state) {
    return state.item && state.item->track ? &*state.item->track : nullptr;
}

bool sameStage(const PlayerState& a, const PlayerState& b) {
    return a.item == b.item && a.support == b.support;
}

template <class T>
void follow(const Watched<T>& watched, QObject* receiver, std::function<void()> slot) {
    if (watched.changes) QObject::connect(watched.changes, &Notifier::changed, receiver, std::move(slot));
}

}  // namespace

NowPlayingViewModel::NowPlayingViewModel(Inputs inputs, PlayerCommands& commands, PeaksSource* peaks,
                                         QObject* parent)
    : QObject(parent), in_(std::move(inputs)), commands_(commands), state_(in_.player()), scrub_(peaks) {
    follow(in_.player, this, [this] { onPlayerChanged(); });
    follow(in_.room, this, [this] { Q_EMIT queueChanged(); });
    follow(in_.hintDismissed, this, [this] { Q_EMIT hintChanged(); });
    follow(in_.httpBase, this, [this] { onHttpBaseChanged(); });
    for (Notifier* source : {in_.isMaster.changes, in_.appleMusicConfigured.changes, in_.youtube.changes,
                             in_.appleMusic.changes}) {
        if (source) connect(source, &Notifier::changed, this, &NowPlayingViewModel::footnoteChanged);
    }
    connect(&scrub_, &ScrubController::changed, this, &NowPlayingViewModel::announcePosition);
    syncRedraw(takeFreshPosition(state_));
    updateScrub();
    announcedPosition_ = positionShown();
}

bool NowPlayingViewModel::takeFreshPosition(PlayerState& state) const {
    if (!in_.positionNow) return false;
    const std::optional<std::int64_t> now = in_.positionNow();
    if (!now) return false;
    state.positionMs = *now;
    return true;
}

void NowPlayingViewModel::syncRedraw(bool moving) {
    if (!moving || !in_.clock) {
        redraw_.cancel();
        return;
    }
    if (!redraw_.active()) redraw_ = in_.clock->periodic(kRedrawPositionMs, [this] { redrawPosition(); });
}

void NowPlayingViewModel::redrawPosition() {
    PlayerState next = state_;
    if (!takeFreshPosition(next)) {
        redraw_.cancel();
        return;
    }
    if (next.positionMs == state_.positionMs) return;
    state_.positionMs = next.positionMs;
    if (positionMovedVisibly()) announcePosition();
}

NowPlayingViewModel::PositionShown NowPlayingViewModel::positionShown() const {
    const QChar sep(0x1f);
    return {elapsedText() + sep + progressValue() + sep + countdownHeader() + sep + countdownBody() + sep +
                countInText() + sep + compactSpacerStatus(),
            scrubValue()};
}

bool NowPlayingViewModel::positionMovedVisibly() const {
    // The player reports the position 20 times a second; the texts change
    // once a second and a strip a pixel wide per so much of the track, so
    // most reports change nothing drawn. Until a strip gives its width, a
    // thousandth of the track stands for its pixel.
    const PositionShown now = positionShown();
    if (now.texts != announcedPosition_.texts) return true;
    double widest = 0;
    for (const auto& strip : strips_) widest = std::max(widest, strip.second);
    if (widest <= 0) return std::abs(now.fraction - announcedPosition_.fraction) >= 1.0 / 1000;
    return std::floor(now.fraction * widest) != std::floor(announcedPosition_.fraction * widest);
}

void NowPlayingViewModel::setStripWidth(QObject* strip, double pixels) {
    if (!strip) return;
    pixels = std::max(pixels, 0.0);
    const auto known =
        std::find_if(strips_.begin(), strips_.end(), [&](const auto& s) { return s.first == strip; });
    if (known != strips_.end()) {
        known->second = pixels;
        return;
    }
    strips_.emplace_back(strip, pixels);
    connect(strip, &QObject::destroyed, this,
            [this, strip] { std::erase_if(strips_, [&](const auto& s) { return s.first == strip; }); });
}

void NowPlayingViewModel::announcePosition() {
    announcedPosition_ = positionShown();
    Q_EMIT positionChanged();
}

void NowPlayingViewModel::onPlayerChanged() {
    PlayerState now = in_.player();
    syncRedraw(takeFreshPosition(now));
    const PlayerState& was = state_;
    const bool stage = !sameStage(was, now);
    const bool playingFlags = was.playing != now.playing || was.loading != now.loading ||
                              was.playlistPlaying != now.playlistPlaying ||
                              was.fillerActive != now.fillerActive || was.spacerHeld != now.spacerHeld ||
                              was.clapListening != now.clapListening;
    const bool positionOnly = was.positionMs != now.positionMs;
    const bool position = was.durationMs != now.durationMs || was.loading != now.loading ||
                          was.clapListening != now.clapListening || was.spacerHeld != now.spacerHeld;
    const bool speedMoved = was.speed != now.speed;
    const bool footnote = was.error != now.error || was.support != now.support;
    const bool gone = was.item.has_value() && !now.item.has_value();
    state_ = std::move(now);
    updateScrub();
    if (stage) {
        Q_EMIT stageChanged();
        Q_EMIT coverChanged();
        Q_EMIT queueChanged();
    }
    if (stage || playingFlags) Q_EMIT playingChanged();
    if (stage || position || (positionOnly && positionMovedVisibly())) announcePosition();
    if (stage || speedMoved) Q_EMIT speedChanged();
    if (stage || footnote) Q_EMIT footnoteChanged();
    if (gone) Q_EMIT itemGone();
}

void NowPlayingViewModel::onHttpBaseChanged() {
    updateScrub();
    Q_EMIT coverChanged();
}

void NowPlayingViewModel::updateScrub() {
    scrub_.update(
        {state_.itemId(), nowplaying::scrubInteractive(state_), peaksUrl(in_.httpBase(), state_.item)});
}

BarContent NowPlayingViewModel::content(const BarPlace& place, double contentWidth) const {
    return chooseBarContent(barStage(state_), hintDismissed(), place, contentWidth);
}

bool NowPlayingViewModel::flingOpens(double verticalVelocity) const {
    return flingOpensExpanded(verticalVelocity);
}

int NowPlayingViewModel::stage() const {
    return static_cast<int>(barStage(state_));
}

QString NowPlayingViewModel::itemId() const {
    return state_.item ? QString::fromStdString(state_.item->id) : QString();
}

QString NowPlayingViewModel::title() const {
    const auto* track = trackOf(state_);
    return track ? QString::fromStdString((*track)->title) : QString();
}

QString NowPlayingViewModel::artist() const {
    const auto* track = trackOf(state_);
    return track && (*track)->artist ? QString::fromStdString(*(*track)->artist) : QString();
}

QString NowPlayingViewModel::coverUrl() const {
    const auto* track = trackOf(state_);
    if (!track || !(*track)->coverUrl || (*track)->coverUrl->empty()) return {};
    const QString url = QString::fromStdString(*(*track)->coverUrl);
    if (url.startsWith(QLatin1String("http://")) || url.startsWith(QLatin1String("https://"))) return url;
    return in_.httpBase() + url;
}

QList<qreal> NowPlayingViewModel::peaks() const {
    const auto& peaks = scrub_.peaks();
    return peaks ? QList<qreal>(peaks->begin(), peaks->end()) : QList<qreal>();
}

QString NowPlayingViewModel::roundIdentity() const {
    if (!state_.item) return {};
    const auto room = in_.room();
    return nowplaying::roundIdentity(room.get(), *state_.item).value_or(QString());
}

QString NowPlayingViewModel::sourcePillLabel() const {
    const auto* track = trackOf(state_);
    const auto pill = track ? streamingPill(*track) : std::nullopt;
    return pill ? pill->label : QString();
}

QString NowPlayingViewModel::sourcePillColor() const {
    const auto* track = trackOf(state_);
    const auto pill = track ? streamingPill(*track) : std::nullopt;
    return pill ? QColor::fromRgba(pill->argb).name(QColor::HexArgb) : QString();
}

bool NowPlayingViewModel::speedEnabled() const {
    return speedFlag(state_);
}

bool NowPlayingViewModel::isClapBreak() const {
    return state_.item && nowplaying::isClapBreak(*state_.item);
}

QString NowPlayingViewModel::spacerGlyph() const {
    return isClapBreak() ? kIconClapHand : kIconTimer;
}

QString NowPlayingViewModel::upNext() const {
    const auto room = in_.room();
    return upNextText(room.get()).value_or(QString());
}

bool NowPlayingViewModel::live() const {
    return state_.item && (state_.playing || state_.loading || state_.playlistPlaying);
}

QString NowPlayingViewModel::playPauseTooltip() const {
    return tooltipWithShortcut(playing() ? QStringLiteral("Pause") : QStringLiteral("Play"),
                               QStringLiteral("Space"));
}

QString NowPlayingViewModel::playPauseGlyph() const {
    return playing() ? kIconPause : kIconPlay;
}

QString NowPlayingViewModel::spacerNextTooltip() const {
    return nowplaying::spacerNextTooltip(state_.fillerActive);
}

QString NowPlayingViewModel::holdLabel() const {
    return holdButtonLabel(state_.spacerHeld);
}

QString NowPlayingViewModel::holdGlyph() const {
    // Beside the play/pause button, which shows pause while the filler
    // plays: a second pause sign would read as the same control.
    return state_.spacerHeld ? kIconPlayCircle : kIconTimerOff;
}

QString NowPlayingViewModel::previousTooltip() const {
    return tooltipWithShortcut(QStringLiteral("Previous"), QStringLiteral("Ctrl+←"));
}

QString NowPlayingViewModel::nextTooltip() const {
    return tooltipWithShortcut(QStringLiteral("Next"), QStringLiteral("Ctrl+→"));
}

double NowPlayingViewModel::scrubValue() const {
    return shownFraction(state_.positionMs, totalMs(state_), scrubInteractive(), scrub_.dragValue());
}

QString NowPlayingViewModel::elapsedText() const {
    return formatDuration(
        elapsedShownMs(state_.positionMs, totalMs(state_), scrubInteractive(), scrub_.dragValue()));
}

QString NowPlayingViewModel::totalText() const {
    return formatDuration(totalMs(state_));
}

bool NowPlayingViewModel::scrubInteractive() const {
    return nowplaying::scrubInteractive(state_);
}

double NowPlayingViewModel::progress() const {
    return phoneProgress(state_).fraction;
}

QString NowPlayingViewModel::progressLabel() const {
    return phoneProgress(state_).accessibleLabel;
}

QString NowPlayingViewModel::progressValue() const {
    return phoneProgress(state_).accessibleValue;
}

QString NowPlayingViewModel::countdownHeader() const {
    return countdownView(state_).header;
}

QString NowPlayingViewModel::countdownBody() const {
    return countdownView(state_).body;
}

QString NowPlayingViewModel::countInText() const {
    return countdownView(state_).countIn;
}

QString NowPlayingViewModel::compactSpacerTitle() const {
    return nowplaying::compactSpacerTitle(state_);
}

QString NowPlayingViewModel::compactSpacerStatus() const {
    return nowplaying::compactSpacerStatus(state_);
}

double NowPlayingViewModel::sliderSpeed() const {
    return nowplaying::sliderSpeed(state_.speed);
}

QString NowPlayingViewModel::speedReadout() const {
    return nowplaying::speedReadout(state_.speed);
}

QString NowPlayingViewModel::speedPercent() const {
    return speedPercentLabel(state_.speed);
}

QString NowPlayingViewModel::heroSpeed() const {
    return heroSpeedLabel(state_.speed);
}

int NowPlayingViewModel::bpm() const {
    const auto* track = trackOf(state_);
    return track ? effectiveBpm(*track, state_.speed).value_or(0) : 0;
}

QString NowPlayingViewModel::phoneSubtitle() const {
    const auto* track = trackOf(state_);
    return track ? nowplaying::phoneSubtitle(*state_.item, *track, state_.speed, canControl()).text
                 : QString();
}

bool NowPlayingViewModel::phoneSubtitleUnavailable() const {
    return hasItem() && !canControl();
}

Footnote NowPlayingViewModel::footnote() const {
    FootnoteInputs in;
    in.error = state_.error;
    in.support = state_.support;
    const auto* track = trackOf(state_);
    in.isAppleMusicTrack = track && track->is<protocol::AppleMusicTrack>();
    in.appleMusicConfigured = in_.appleMusicConfigured();
    in.isMaster = in_.isMaster();
    if (in_.youtube.read) in.youtube = in_.youtube();
    if (in_.appleMusic.read) in.appleMusic = in_.appleMusic();
    return chooseFootnote(in);
}

QString NowPlayingViewModel::footnoteGlyph() const {
    return footnote().positive ? kIconCheckCircle : kIconInfo;
}

void NowPlayingViewModel::togglePlayPause() {
    if (canControl()) commands_.togglePlayPause();
}

void NowPlayingViewModel::next() {
    commands_.next();
}

void NowPlayingViewModel::prev() {
    commands_.prev();
}

void NowPlayingViewModel::skip(int deltaSeconds) {
    if (const auto target =
            skipTarget(state_.positionMs, totalMs(state_), scrubInteractive(), deltaSeconds)) {
        commands_.seek(*target);
    }
}

void NowPlayingViewModel::scrubTo(double fraction) {
    scrub_.drag(fraction);
}

void NowPlayingViewModel::scrubRelease() {
    if (const auto fraction = scrub_.release()) commands_.seek(seekTarget(*fraction, totalMs(state_)));
}

void NowPlayingViewModel::beginSpeedDrag() {
    speedDragItemId_ = itemId();
}

void NowPlayingViewModel::dragSpeed(double speed) {
    if (!speedEnabled()) return;
    // A drag acts on the song it began on; once the room has moved on, the
    // rest of it is not carried onto the next song.
    if (speedDragItemId_ && *speedDragItemId_ != itemId()) return;
    commands_.setSpeed(speed);
}

void NowPlayingViewModel::releaseSpeed(double speed) {
    const std::optional<QString> dragged = std::exchange(speedDragItemId_, std::nullopt);
    if (dragged && *dragged != itemId()) return;
    if (speedEnabled()) commands_.commitSpeed(speed);
}

void NowPlayingViewModel::stepSpeed(int direction) {
    if (!speedEnabled()) return;
    setThenCommitSpeed(this, steppedSpeed(state_.speed, direction));
}

QCoro::Task<> NowPlayingViewModel::setThenCommitSpeed(QPointer<NowPlayingViewModel> self, double speed) {
    co_await self->commands_.setSpeed(speed);
    if (self) self->commands_.commitSpeed(speed);
}

void NowPlayingViewModel::resetSpeed() {
    if (speedEnabled()) commands_.resetSpeed();
}

void NowPlayingViewModel::toggleSpacerHold() {
    commands_.toggleSpacerHold();
}

void NowPlayingViewModel::clearError() {
    commands_.clearError();
}

void NowPlayingViewModel::dismissHint() {
    commands_.dismissHint();
}

void NowPlayingViewModel::openAppleMusicPlayer() {
    commands_.openAppleMusicPlayer();
}

}  // namespace korvanta::nowplaying
