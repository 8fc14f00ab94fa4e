#include "now_playing_view_model.h"

#include "now_playing_logic.h"
#include "state/room_notifier.h"

#include <QColor>

namespace korvanta::nowplaying {

namespace {

const protocol::Track* trackOf(const PlayerState& state) {
    return state.item && state.item->track ? &*state.item->track : nullptr;
}

bool sameStage(const PlayerState& a, const PlayerState& b) {
    return a.item == b.item && a.support == b.support;
}

}  // namespace

NowPlayingViewModel::NowPlayingViewModel(Dependencies dependencies, QObject* parent)
    : QObject(parent), deps_(std::move(dependencies)), last_(deps_.player.state()), scrub_(deps_.peaks) {
    connect(&deps_.player.notifier(), &Notifier::changed, this, &NowPlayingViewModel::onPlayerChanged);
    if (deps_.room) connect(deps_.room, &Notifier::changed, this, &NowPlayingViewModel::stageChanged);
    if (deps_.hintDismissed)
        connect(deps_.hintDismissed, &Notifier::changed, this, &NowPlayingViewModel::stageChanged);
    connect(&scrub_, &ScrubController::changed, this, &NowPlayingViewModel::positionChanged);
    updateScrub();
}

void NowPlayingViewModel::onPlayerChanged() {
    const PlayerState& now = state();
    const bool stage = !sameStage(last_, now);
    const bool playingFlags = last_.playing != now.playing || last_.loading != now.loading ||
                              last_.playlistPlaying != now.playlistPlaying ||
                              last_.fillerActive != now.fillerActive || last_.spacerHeld != now.spacerHeld ||
                              last_.clapListening != now.clapListening;
    const bool position = last_.positionMs != now.positionMs || last_.durationMs != now.durationMs ||
                          last_.loading != now.loading || last_.clapListening != now.clapListening ||
                          last_.spacerHeld != now.spacerHeld;
    const bool speedMoved = last_.speed != now.speed;
    const bool footnote = last_.error != now.error || last_.support != now.support;
    const bool gone = last_.item.has_value() && !now.item.has_value();
    last_ = now;
    updateScrub();
    if (stage) Q_EMIT stageChanged();
    if (stage || playingFlags) Q_EMIT playingChanged();
    if (stage || position) Q_EMIT positionChanged();
    if (stage || speedMoved) Q_EMIT speedChanged();
    if (stage || footnote) Q_EMIT footnoteChanged();
    if (gone) Q_EMIT itemGone();
}

void NowPlayingViewModel::updateScrub() {
    const QString base = deps_.httpBase ? deps_.httpBase() : QString();
    scrub_.update({state().itemId(), nowplaying::scrubInteractive(state()), peaksUrl(base, state().item)});
}

BarContent NowPlayingViewModel::content(const BarPlace& place, double contentWidth) const {
    return chooseBarContent(barStage(state()), hintDismissed(), place, contentWidth);
}

QString NowPlayingViewModel::trackKey(const QString& prefix) const {
    return state().item ? trackRowKey(prefix, *state().item) : QString();
}

bool NowPlayingViewModel::flingOpens(double verticalVelocity) const {
    return flingOpensExpanded(verticalVelocity);
}

int NowPlayingViewModel::stage() const {
    return static_cast<int>(barStage(state()));
}

QString NowPlayingViewModel::itemId() const {
    return state().item ? QString::fromStdString(state().item->id) : QString();
}

QString NowPlayingViewModel::title() const {
    const auto* track = trackOf(state());
    return track ? QString::fromStdString((*track)->title) : QString();
}

QString NowPlayingViewModel::artist() const {
    const auto* track = trackOf(state());
    return track && (*track)->artist ? QString::fromStdString(*(*track)->artist) : QString();
}

QString NowPlayingViewModel::coverUrl() const {
    const auto* track = trackOf(state());
    if (!track || !(*track)->coverUrl || (*track)->coverUrl->empty()) return {};
    const QString url = QString::fromStdString(*(*track)->coverUrl);
    if (url.startsWith(QLatin1String("http://")) || url.startsWith(QLatin1String("https://"))) return url;
    return (deps_.httpBase ? deps_.httpBase() : QString()) + url;
}

QList<qreal> NowPlayingViewModel::peaks() const {
    const auto& peaks = scrub_.peaks();
    return peaks ? QList<qreal>(peaks->begin(), peaks->end()) : QList<qreal>();
}

QString NowPlayingViewModel::roundIdentity() const {
    if (!state().item) return {};
    const protocol::Room* room = deps_.room && deps_.room->value() ? deps_.room->value().get() : nullptr;
    return nowplaying::roundIdentity(room, *state().item).value_or(QString());
}

QString NowPlayingViewModel::sourcePillLabel() const {
    const auto* track = trackOf(state());
    const auto pill = track ? streamingPill(*track) : std::nullopt;
    return pill ? pill->label : QString();
}

QString NowPlayingViewModel::sourcePillColor() const {
    const auto* track = trackOf(state());
    const auto pill = track ? streamingPill(*track) : std::nullopt;
    return pill ? QColor::fromRgba(pill->argb).name(QColor::HexArgb) : QString();
}

bool NowPlayingViewModel::speedEnabled() const {
    return speedFlag(state());
}

bool NowPlayingViewModel::isClapBreak() const {
    return state().item && nowplaying::isClapBreak(*state().item);
}

QString NowPlayingViewModel::upNext() const {
    const protocol::Room* room = deps_.room && deps_.room->value() ? deps_.room->value().get() : nullptr;
    return upNextText(room).value_or(QString());
}

bool NowPlayingViewModel::hintDismissed() const {
    return deps_.hintDismissed && deps_.hintDismissed->value();
}

bool NowPlayingViewModel::live() const {
    return state().item && (state().playing || state().loading || state().playlistPlaying);
}

QString NowPlayingViewModel::nextTooltip() const {
    return spacerNextTooltip(state().fillerActive);
}

QString NowPlayingViewModel::holdLabel() const {
    return holdButtonLabel(state().spacerHeld);
}

double NowPlayingViewModel::scrubValue() const {
    return shownFraction(state().positionMs, totalMs(state()), scrubInteractive(), scrub_.dragValue());
}

QString NowPlayingViewModel::elapsedText() const {
    return formatDuration(
        elapsedShownMs(state().positionMs, totalMs(state()), scrubInteractive(), scrub_.dragValue()));
}

QString NowPlayingViewModel::totalText() const {
    return formatDuration(totalMs(state()));
}

bool NowPlayingViewModel::scrubInteractive() const {
    return nowplaying::scrubInteractive(state());
}

double NowPlayingViewModel::progress() const {
    return phoneProgress(state()).fraction;
}

QString NowPlayingViewModel::progressLabel() const {
    return phoneProgress(state()).accessibleLabel;
}

QString NowPlayingViewModel::progressValue() const {
    return phoneProgress(state()).accessibleValue;
}

QString NowPlayingViewModel::countdownHeader() const {
    return countdownView(state()).header;
}

QString NowPlayingViewModel::countdownBody() const {
    return countdownView(state()).body;
}

QString NowPlayingViewModel::countInText() const {
    return countdownView(state()).countIn;
}

QString NowPlayingViewModel::compactSpacerTitle() const {
    return nowplaying::compactSpacerTitle(state());
}

QString NowPlayingViewModel::compactSpacerStatus() const {
    return nowplaying::compactSpacerStatus(state());
}

QString NowPlayingViewModel::speedReadout() const {
    return nowplaying::speedReadout(state().speed);
}

QString NowPlayingViewModel::speedPercent() const {
    return speedPercentLabel(state().speed);
}

QString NowPlayingViewModel::heroSpeed() const {
    return heroSpeedLabel(state().speed);
}

int NowPlayingViewModel::bpm() const {
    const auto* track = trackOf(state());
    return track ? effectiveBpm(*track, state().speed).value_or(0) : 0;
}

QString NowPlayingViewModel::phoneSubtitle() const {
    const auto* track = trackOf(state());
    return track ? nowplaying::phoneSubtitle(*state().item, *track, state().speed, canControl()).text
                 : QString();
}

bool NowPlayingViewModel::phoneSubtitleUnavailable() const {
    return hasItem() && !canControl();
}

namespace {
Footnote footnoteFor(const PlayerState& state, const NowPlayingViewModel::Dependencies& deps) {
    FootnoteInputs in;
    in.error = state.error;
    in.support = state.support;
    const auto* track = trackOf(state);
    in.isAppleMusicTrack = track && track->is<protocol::AppleMusicTrack>();
    in.appleMusicConfigured = deps.appleMusicConfigured ? deps.appleMusicConfigured() : std::nullopt;
    in.isMaster = deps.isMaster && deps.isMaster();
    if (deps.youtubeAvailability) in.youtube = deps.youtubeAvailability();
    if (deps.appleMusicAvailability) in.appleMusic = deps.appleMusicAvailability();
    return chooseFootnote(in);
}
}  // namespace

int NowPlayingViewModel::footnoteKind() const {
    return static_cast<int>(footnoteFor(state(), deps_).kind);
}

QString NowPlayingViewModel::footnoteText() const {
    return footnoteFor(state(), deps_).text;
}

bool NowPlayingViewModel::footnotePositive() const {
    return footnoteFor(state(), deps_).positive;
}

QString NowPlayingViewModel::footnoteButtonTooltip() const {
    return footnoteFor(state(), deps_).buttonTooltip;
}

void NowPlayingViewModel::togglePlayPause() {
    if (canControl()) deps_.player.togglePlayPause();
}

void NowPlayingViewModel::next() {
    deps_.player.next();
}

void NowPlayingViewModel::prev() {
    deps_.player.prev();
}

void NowPlayingViewModel::skip(int deltaSeconds) {
    if (const auto target =
            skipTarget(state().positionMs, totalMs(state()), scrubInteractive(), deltaSeconds)) {
        deps_.player.seek(*target);
    }
}

void NowPlayingViewModel::scrubTo(double fraction) {
    scrub_.drag(fraction);
}

void NowPlayingViewModel::scrubRelease() {
    if (const auto fraction = scrub_.release()) deps_.player.seek(seekTarget(*fraction, totalMs(state())));
}

void NowPlayingViewModel::dragSpeed(double speed) {
    if (speedEnabled()) deps_.player.setSpeed(speed);
}

void NowPlayingViewModel::releaseSpeed(double speed) {
    if (speedEnabled()) deps_.player.commitSpeed(speed);
}

void NowPlayingViewModel::stepSpeed(int direction) {
    if (!speedEnabled()) return;
    setThenCommitSpeed(this, steppedSpeed(state().speed, direction));
}

QCoro::Task<> NowPlayingViewModel::setThenCommitSpeed(QPointer<NowPlayingViewModel> self, double speed) {
    co_await self->deps_.player.setSpeed(speed);
    if (self) self->deps_.player.commitSpeed(speed);
}

void NowPlayingViewModel::resetSpeed() {
    if (speedEnabled()) deps_.player.resetSpeed();
}

void NowPlayingViewModel::toggleSpacerHold() {
    deps_.player.toggleSpacerHold();
}

void NowPlayingViewModel::clearError() {
    deps_.player.clearError();
}

void NowPlayingViewModel::dismissHint() {
    if (deps_.dismissHint) deps_.dismissHint();
}

void NowPlayingViewModel::openAppleMusicPlayer() {
    if (deps_.openAppleMusicPlayer) deps_.openAppleMusicPlayer();
}

void NowPlayingViewModel::refreshFootnote() {
    Q_EMIT footnoteChanged();
}

}  // namespace korvanta::nowplaying
