#include "audio/deck_filler_engine.h"

#include "audio/audio_cache.h"
#include "core/completion.h"
#include "core/logging.h"

#include <algorithm>
#include <random>
#include <set>
#include <variant>

namespace korvanta {

namespace {

using protocol::QueueItem;
using protocol::UploadTrack;

using OpenOutcome = std::variant<std::optional<std::int64_t>, std::string>;

// Completes `opened` with the open's outcome, and `settled` with true once
// it has, unless the load's wait settled it first.
QCoro::Task<> openInto(QPointer<AudioDeck> deck, QString source,
                       std::shared_ptr<Completion<OpenOutcome>> opened,
                       std::shared_ptr<Completion<bool>> settled) {
    try {
        auto open = deck->open(std::move(source));
        auto duration = co_await open;
        opened->complete(duration);
    } catch (const std::exception& e) {
        opened->complete(std::string(e.what()));
    }
    settled->complete(true);
}

bool isSet(const std::optional<std::string>& id) {
    return id && !id->empty();
}

std::vector<UploadTrack> uploadsInFolder(const protocol::Library& library, const std::string& folderId) {
    std::set<std::string> ids{folderId};
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& folder : library.folders) {
            if (folder.parentId && ids.contains(*folder.parentId) && !ids.contains(folder.id)) {
                ids.insert(folder.id);
                grew = true;
            }
        }
    }
    std::vector<UploadTrack> uploads;
    for (const auto& track : library.tracks) {
        const auto* upload = track.as<UploadTrack>();
        if (upload && upload->folderId && ids.contains(*upload->folderId)) uploads.push_back(*upload);
    }
    return uploads;
}

}  // namespace

DeckFillerEngine::DeckFillerEngine(Dependencies dependencies, QObject* parent)
    : QObject(parent), d_(std::move(dependencies)) {}

DeckFillerEngine::~DeckFillerEngine() {
    tailTimer_.cancel();
    retryTimer_.cancel();
    QObject::disconnect(completion_);
    QObject::disconnect(failure_);
    ++generation_;
}

std::size_t DeckFillerEngine::pick(std::size_t n) const {
    if (n <= 1) return 0;
    if (d_.random) return std::min(d_.random(n), n - 1);
    static std::mt19937_64 engine{std::random_device{}()};
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(engine);
}

std::vector<UploadTrack> DeckFillerEngine::shuffled(std::vector<UploadTrack> tracks) const {
    // Fisher-Yates through the injected pick, so tests choose the order.
    for (std::size_t i = tracks.size(); i > 1; --i) std::swap(tracks[i - 1], tracks[pick(i)]);
    return tracks;
}

std::optional<QString> DeckFillerEngine::cachedPath(const UploadTrack& track) const {
    if (!d_.cache) return std::nullopt;
    try {
        return d_.cache->cachedPath(QString::fromStdString(track.blobSha),
                                    d_.httpBase ? d_.httpBase() : QString());
    } catch (...) {
        // A cache that fails holds nothing.
        return std::nullopt;
    }
}

std::vector<UploadTrack> DeckFillerEngine::cachedFirst(std::vector<UploadTrack> tracks) const {
    // Each look marks the file as just used (a write on the cache's disk
    // queue): a long folder is looked at only so far.
    constexpr std::size_t kLooks = 64;
    const auto held = [this](const UploadTrack& track) { return cachedPath(track).has_value(); };
    const auto end = tracks.begin() + static_cast<std::ptrdiff_t>(std::min(tracks.size(), kLooks));
    std::stable_partition(tracks.begin(), end, held);
    return tracks;
}

FillerResolution DeckFillerEngine::resolve(const QueueItem& item) const {
    FillerResolution none;
    const auto room = d_.room ? d_.room() : nullptr;
    if (!room || !(d_.isMaster && d_.isMaster())) return none;
    if (item.spacer && item.spacer->effectiveMode() != protocol::SpacerMode::filler) return none;

    const protocol::QueueDefaults& defaults = room->queueDefaults;
    FillerResolution result;
    result.volumeScale = item.effectiveFillerVolume(defaults);
    const protocol::FillerSet filler = item.effectiveFiller(defaults);
    const auto library = d_.library ? d_.library() : nullptr;

    if (isSet(filler.trackId)) {
        // A named track that is gone means no filler, not another source.
        if (!library) return result;
        for (const auto& track : library->tracks) {
            const auto* upload = track.as<UploadTrack>();
            if (upload && upload->id == *filler.trackId) {
                result.tracks.push_back(*upload);
                break;
            }
        }
        return result;
    }
    if (isSet(filler.playlistId)) {
        const std::vector<protocol::Playlist> playlists =
            d_.playlists ? d_.playlists() : std::vector<protocol::Playlist>{};
        for (const auto& playlist : playlists) {
            if (playlist.id != *filler.playlistId) continue;
            std::vector<UploadTrack> uploads;
            for (const auto& entry : playlist.items)
                if (const auto* upload = entry.track.as<UploadTrack>()) uploads.push_back(*upload);
            result.tracks = shuffled(std::move(uploads));
            return result;
        }
    }
    if (isSet(filler.folderId) && library) {
        std::vector<UploadTrack> uploads = shuffled(uploadsInFolder(*library, *filler.folderId));
        if (!uploads.empty() && filler.sameSong.value_or(false)) uploads.resize(1);
        result.tracks = std::move(uploads);
    }
    return result;
}

std::int64_t DeckFillerEngine::pickStartMs(std::int64_t durationMs, std::int64_t remainingMs) const {
    if (durationMs <= 500 || durationMs <= remainingMs + 500) return 0;
    const auto span = static_cast<std::size_t>(durationMs - remainingMs - 500);
    return static_cast<std::int64_t>(pick(span));
}

int DeckFillerEngine::failureLimit(std::size_t trackCount) {
    return static_cast<int>(std::clamp<std::size_t>(trackCount, 1, 20));
}

std::int64_t DeckFillerEngine::remainingMs() const {
    if (phase_ == FillerPhase::spacer) return d_.spacerRemainingMs ? d_.spacerRemainingMs() : 0;
    return std::clamp<std::int64_t>(endsAtMs_ - d_.clock.nowMs(), 0, std::int64_t{1} << 30);
}

void DeckFillerEngine::start(std::int64_t msUntilEnd, const QueueItem& item, double initialVolume,
                             FillerPhase phase) {
    stop();
    FillerResolution resolution = resolve(item);
    if (resolution.tracks.empty()) return;

    // The music this device holds plays first: a gap that begins while the
    // network is down still has music.
    tracks_ = cachedFirst(std::move(resolution.tracks));
    index_ = 0;
    active_ = true;
    gaveUp_ = false;
    phase_ = phase;
    leadInItemId_ = phase == FillerPhase::leadIn ? std::optional<std::string>(item.id) : std::nullopt;
    fadeInEnabled_ = true;
    volumeScale_ = resolution.volumeScale;
    lastVolume_ = -1.0;
    // The clock's own time: a change of the system's clock during the
    // lead-in must not move where the next track starts.
    endsAtMs_ = d_.clock.nowMs() + msUntilEnd;

    if (!deck_ && d_.deckFactory) deck_ = d_.deckFactory();
    if (!deck_) {
        qCDebug(lcAudio).noquote() << "[filler] no audio player";
        return;
    }
    QObject::disconnect(completion_);
    QObject::disconnect(failure_);
    completion_ = connect(deck_.get(), &AudioDeck::completed, this, &DeckFillerEngine::onCompleted);
    failure_ = connect(deck_.get(), &AudioDeck::failed, this, &DeckFillerEngine::onFailed);
    writeVolume(std::clamp(initialVolume * volumeScale_, 0.0, 1.0));
    loadCurrent(this, generation_);
}

void DeckFillerEngine::onCompleted() {
    if (!active_) return;
    soundFailures_ = 0;
    if (phase_ == FillerPhase::tailOut) {
        stop();
    } else {
        advance();
    }
}

void DeckFillerEngine::onFailed(const QString& message) {
    if (!active_) return;
    // The deck stopped: the filler would otherwise stay on, silent, for the
    // rest of the gap without a word.
    qCWarning(lcAudio).noquote() << "[filler] the gap's music cannot sound:" << message;
    if (phase_ == FillerPhase::tailOut) {
        stop();
        return;
    }
    // Counted apart from failed loads: the next track loads fine and then
    // fails the same way, and its load must not wipe the count.
    ++soundFailures_;
    giveUpOrAdvance(soundFailures_);
}

void DeckFillerEngine::failTrack() {
    ++failures_;
    giveUpOrAdvance(failures_);
}

void DeckFillerEngine::giveUpOrAdvance(int failures) {
    if (failures < failureLimit(tracks_.size())) {
        advance();
        return;
    }
    // No track of the list would play (the network may be down): the gap
    // stays silent for a while, then the next track is tried, one at a
    // time, so the music comes back with the network without the server
    // being asked for the whole list again and again.
    if (!gaveUp_) {
        qCWarning(lcAudio).noquote() << "[filler] none of" << failures
                                     << "tracks would play; trying again every" << retryAfterMs / 1000 << "s";
    }
    gaveUp_ = true;
    retryTimer_.cancel();
    retryTimer_ = d_.clock.singleShot(retryAfterMs, [this] {
        if (!active_ || phase_ == FillerPhase::tailOut) return;
        // The cache may have been filled meanwhile.
        if (index_ + 1 >= tracks_.size()) {
            tracks_ = cachedFirst(shuffled(std::move(tracks_)));
            index_ = 0;
        } else {
            ++index_;
        }
        loadCurrent(this, generation_);
    });
}

QCoro::Task<> DeckFillerEngine::loadCurrent(QPointer<DeckFillerEngine> self, std::uint64_t generation) {
    if (!self || !self->deck_ || self->tracks_.empty()) co_return;
    const UploadTrack track = self->tracks_[self->index_ % self->tracks_.size()];
    const std::int64_t remaining = self->remainingMs();
    const QString sha = QString::fromStdString(track.blobSha);

    std::optional<std::string> failure;
    bool fromCache = false;
    if (!AudioCache::isBlobName(sha)) {
        // A member's library is outside input: a sha that is not one plain
        // path segment never reaches a URL.
        failure = "not a blob id";
    } else {
        const std::optional<QString> held = self->cachedPath(track);
        fromCache = held.has_value();
        const QString url =
            held ? *held
                 : AudioCache::blobUrl(self->d_.httpBase ? self->d_.httpBase() : QString(), sha).toString();
        QPointer<AudioDeck> deck = self->deck_.get();
        auto opened = Completion<OpenOutcome>::create();
        auto settled = Completion<bool>::create();
        // A slow load is not a failure.
        TimerHandle wait = self->d_.clock.singleShot(loadWaitMs, [settled] { settled->complete(false); });
        openInto(deck, url, opened, settled);
        const bool openedInTime = co_await *settled;
        if (!self || generation != self->generation_ || !deck || deck != self->deck_.get()) co_return;
        wait.cancel();
        // After the wait, the start goes by what the deck knows by then.
        std::optional<std::int64_t> offset;
        if (!openedInTime) offset = self->pickStartMs(deck->durationMs().value_or(0), remaining);
        // A deck sounds only once its source is open, so a slow one plays
        // when it gets there; an open that then fails is a failed track
        // like any other.
        OpenOutcome outcome = co_await *opened;
        if (!self || generation != self->generation_ || !deck || deck != self->deck_.get()) co_return;
        if (const auto* error = std::get_if<std::string>(&outcome)) {
            failure = *error;
        } else {
            if (!offset) {
                const auto reported = std::get<std::optional<std::int64_t>>(outcome);
                offset = self->pickStartMs(reported.value_or(deck->durationMs().value_or(0)), remaining);
            }
            if (*offset > 0) deck->seek(*offset);
            if (!self->active_) co_return;
            self->failures_ = 0;
            self->gaveUp_ = false;
            deck->play();
            // What played once in a gap is kept, for a gap the network
            // cannot serve.
            if (!held && self->d_.cache) {
                try {
                    self->d_.cache->ensureCached({sha}, self->d_.httpBase ? self->d_.httpBase() : QString());
                } catch (...) {
                }
            }
            co_return;
        }
    }
    if (generation != self->generation_) co_return;
    qCDebug(lcAudio).noquote() << "[filler] could not load" << sha << ":" << QString::fromStdString(*failure);
    // A kept file that does not open goes; the server has the blob.
    if (fromCache && self->d_.cache) {
        try {
            self->d_.cache->discard(sha, self->d_.httpBase ? self->d_.httpBase() : QString());
        } catch (...) {
        }
    }
    self->failTrack();
}

void DeckFillerEngine::advance() {
    if (!active_ || tracks_.empty()) return;
    ++index_;
    if (index_ >= tracks_.size()) {
        tracks_ = shuffled(std::move(tracks_));
        index_ = 0;
    }
    loadCurrent(this, generation_);
}

void DeckFillerEngine::writeVolume(double volume) {
    if (!deck_ || volume == lastVolume_) return;
    // Small steps add up before they are sent; the ends always go out.
    if (std::abs(volume - lastVolume_) < 0.02 && volume > 0.0 && volume < 1.0) return;
    lastVolume_ = volume;
    deck_->setVolume(volume);
}

void DeckFillerEngine::setVolume(double volume) {
    writeVolume(std::clamp(volume * volumeScale_, 0.0, 1.0));
}

void DeckFillerEngine::applySpacerEnvelope(std::int64_t elapsedMs, std::int64_t totalMs) {
    if (!active_ || phase_ != FillerPhase::spacer || !fadeInEnabled_) return;
    const std::int64_t ramp = std::min<std::int64_t>(totalMs / 2, 3000);
    if (ramp <= 0) return;
    const double level = elapsedMs < ramp ? static_cast<double>(elapsedMs) / static_cast<double>(ramp) : 1.0;
    setVolume(std::clamp(level, 0.0, 1.0));
}

void DeckFillerEngine::beginTailOut() {
    if (!active_) return;
    const double from = lastVolume_;
    if (from <= 0.02) {
        stop();
        return;
    }
    phase_ = FillerPhase::tailOut;
    leadInItemId_.reset();
    tailTimer_.cancel();
    tailElapsedMs_ = 0;
    tailTimer_ = d_.clock.periodic(tailTickMs, [this, from] {
        if (!active_ || phase_ != FillerPhase::tailOut) {
            tailTimer_.cancel();
            return;
        }
        tailElapsedMs_ += tailTickMs;
        const double x = 1.0 - static_cast<double>(tailElapsedMs_) / static_cast<double>(tailOutMs);
        if (x > 0) {
            writeVolume(std::clamp(from * x, 0.0, 1.0));
        } else {
            tailTimer_.cancel();
            stop();
        }
    });
}

void DeckFillerEngine::stop() {
    tailTimer_.cancel();
    retryTimer_.cancel();
    phase_ = FillerPhase::none;
    leadInItemId_.reset();
    failures_ = 0;
    soundFailures_ = 0;
    gaveUp_ = false;
    ++generation_;
    if (!active_ && tracks_.empty()) return;
    active_ = false;
    tracks_.clear();
    index_ = 0;
    lastVolume_ = 0.0;
    volumeScale_ = 1.0;
    QObject::disconnect(completion_);
    QObject::disconnect(failure_);
    if (deck_) deck_->stop();
}

void DeckFillerEngine::pause() {
    if (active_ && deck_) deck_->pause();
}

void DeckFillerEngine::resume() {
    if (active_ && deck_) deck_->play();
}

void DeckFillerEngine::adoptLeadInAsSpacer() {
    phase_ = FillerPhase::spacer;
    leadInItemId_.reset();
    fadeInEnabled_ = false;
    setVolume(1.0);
}

}  // namespace korvanta
