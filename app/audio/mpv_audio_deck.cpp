#include "audio/mpv_audio_deck.h"

#include "core/completion.h"
#include "core/logging.h"

#include <mpv/client.h>

#include <QByteArray>
#include <QMetaObject>
#include <QPointer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>

namespace korvanta {

namespace {

constexpr std::int64_t kPositionPollMs = 50;

void setOption(mpv_handle* handle, const char* name, const char* value) {
    mpv_set_option_string(handle, name, value);
}

QString mpvErrorText(int code) {
    return QString::fromUtf8(mpv_error_string(code));
}

// One sentence: libmpv's texts come with and without a closing mark.
QString sentence(QString text) {
    if (!text.endsWith(u'.') && !text.endsWith(u'!')) text.append(u'.');
    return text;
}

// Set once the reaper is gone at exit; plain and constant-initialised, so a
// deck that outlives it can still read it.
std::atomic<bool> reaperGone{false};

// Shuts engines down on threads of their own, one each, so an engine that
// hangs holds up neither the UI nor the others. At exit the process waits a
// little for them: one cut off inside libmpv while the libraries under it
// are torn down could crash the exit. One that hangs longer is left behind.
class EngineReaper {
public:
    static EngineReaper& instance() {
        static EngineReaper reaper;
        return reaper;
    }

    void destroy(mpv_handle* handle) {
        if (reaperGone.load()) {
            mpv_terminate_destroy(handle);
            return;
        }
        // Shared with the threads: a thread left behind at exit still has it.
        std::shared_ptr<State> state = state_;
        {
            const std::lock_guard lock(state->mutex);
            ++state->running;
        }
        try {
            std::thread([state, handle] {
                mpv_terminate_destroy(handle);
                const std::lock_guard lock(state->mutex);
                --state->running;
                state->idle.notify_all();
            }).detach();
        } catch (const std::system_error&) {
            {
                const std::lock_guard lock(state->mutex);
                --state->running;
            }
            mpv_terminate_destroy(handle);
        }
    }

    ~EngineReaper() {
        reaperGone.store(true);
        std::unique_lock lock(state_->mutex);
        state_->idle.wait_for(lock, kExitWait, [this] { return state_->running == 0; });
    }

private:
    static constexpr std::chrono::milliseconds kExitWait{3000};

    struct State {
        std::mutex mutex;
        std::condition_variable idle;
        int running = 0;
    };

    EngineReaper() = default;

    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace

double MpvAudioDeck::mpvVolumeFor(double linear) {
    return 100.0 * std::cbrt(std::clamp(linear, 0.0, 1.0));
}

MpvAudioDeck::MpvAudioDeck(Clock& clock, QObject* parent)
    : MpvAudioDeck(clock, qgetenv("KORVANTA_AUDIO_OUTPUT"), parent) {}

MpvAudioDeck::MpvAudioDeck(Clock& clock, const QByteArray& audioOutput, QObject* parent)
    : AudioDeck(parent), clock_(clock) {
    // Made before the first deck, so it is torn down after every deck that
    // static storage might hold.
    EngineReaper::instance();
    handle_ = mpv_create();
    if (!handle_) throw AudioDeckError("libmpv could not be started");
    setOption(handle_, "config", "no");
    setOption(handle_, "terminal", "no");
    setOption(handle_, "vid", "no");
    setOption(handle_, "video", "no");
    setOption(handle_, "idle", "yes");
    setOption(handle_, "keep-open", "no");
    setOption(handle_, "input-default-bindings", "no");
    setOption(handle_, "pause", "yes");
    if (!audioOutput.isEmpty()) setOption(handle_, "ao", audioOutput.constData());
    if (const int error = mpv_initialize(handle_); error < 0) {
        mpv_terminate_destroy(handle_);
        handle_ = nullptr;
        throw AudioDeckError("libmpv could not be started: " + mpvErrorText(error).toStdString());
    }
    // Some sources learn their length only after they are ready.
    mpv_observe_property(handle_, 0, "duration", MPV_FORMAT_DOUBLE);
    // An audio output that will not open shows only in the log.
    mpv_request_log_messages(handle_, "error");
    // Runs on libmpv's thread: only post, never touch the deck.
    mpv_set_wakeup_callback(
        handle_,
        [](void* context) {
            QMetaObject::invokeMethod(static_cast<MpvAudioDeck*>(context), &MpvAudioDeck::drainEvents,
                                      Qt::QueuedConnection);
        },
        this);
}

MpvAudioDeck::~MpvAudioDeck() {
    poll_.cancel();
    if (pendingOpen_) std::exchange(pendingOpen_, {})->complete(QStringLiteral("The player was closed."));
    if (handle_) {
        // libmpv takes the same lock around the callback, so after this
        // returns no new post can name this deck.
        mpv_set_wakeup_callback(handle_, nullptr, nullptr);
        EngineReaper::instance().destroy(std::exchange(handle_, nullptr));
    }
}

QCoro::Task<std::optional<std::int64_t>> MpvAudioDeck::open(QString source) {
    if (pendingOpen_) {
        std::exchange(pendingOpen_, {})->complete(QStringLiteral("Another source was opened."));
    }
    setPlaying(false);
    loaded_ = false;
    completed_ = false;
    positionMs_ = 0;
    currentEntry_ = -1;
    outputError_.clear();
    auto completion = Completion<OpenOutcome>::create();
    pendingOpen_ = completion;

    mpv_set_property_string(handle_, "pause", "yes");
    const QByteArray path = source.toUtf8();
    const char* args[] = {"loadfile", path.constData(), "replace", nullptr};
    mpv_node result{};
    const int error = mpv_command_ret(handle_, args, &result);
    if (error < 0) {
        pendingOpen_.reset();
        throw AudioDeckError(mpvErrorText(error).toStdString());
    }
    if (result.format == MPV_FORMAT_NODE_MAP) {
        for (int i = 0; i < result.u.list->num; ++i) {
            if (std::string_view(result.u.list->keys[i]) == "playlist_entry_id" &&
                result.u.list->values[i].format == MPV_FORMAT_INT64) {
                currentEntry_ = result.u.list->values[i].u.int64;
            }
        }
    }
    mpv_free_node_contents(&result);

    OpenOutcome outcome = co_await *completion;
    if (auto* error = std::get_if<QString>(&outcome)) throw AudioDeckError(error->toStdString());
    co_return std::get<std::optional<std::int64_t>>(outcome);
}

void MpvAudioDeck::finishOpen(OpenOutcome outcome) {
    if (auto pending = std::exchange(pendingOpen_, {})) pending->complete(std::move(outcome));
}

void MpvAudioDeck::play() {
    if (!loaded_) return;
    mpv_set_property_string(handle_, "pause", "no");
    setPlaying(true);
}

void MpvAudioDeck::pause() {
    mpv_set_property_string(handle_, "pause", "yes");
    setPlaying(false);
}

void MpvAudioDeck::stop() {
    if (pendingOpen_) finishOpen(QStringLiteral("The player was stopped."));
    const char* args[] = {"stop", nullptr};
    mpv_command(handle_, args);
    loaded_ = false;
    currentEntry_ = -1;
    setPlaying(false);
}

void MpvAudioDeck::seek(std::int64_t positionMs) {
    if (!loaded_) return;
    const QByteArray seconds =
        QByteArray::number(static_cast<double>(std::max<std::int64_t>(0, positionMs)) / 1000.0, 'f', 3);
    const char* args[] = {"seek", seconds.constData(), "absolute", nullptr};
    mpv_command(handle_, args);
    positionMs_ = std::max<std::int64_t>(0, positionMs);
    Q_EMIT positionChanged(positionMs_);
}

void MpvAudioDeck::setVolume(double volume) {
    volume_ = std::clamp(volume, 0.0, 1.0);
    double value = mpvVolumeFor(volume_);
    mpv_set_property(handle_, "volume", MPV_FORMAT_DOUBLE, &value);
}

void MpvAudioDeck::setSpeed(double speed) {
    if (!(speed > 0)) return;
    speed_ = speed;
    double value = speed;
    mpv_set_property(handle_, "speed", MPV_FORMAT_DOUBLE, &value);
}

std::optional<double> MpvAudioDeck::engineProperty(const char* name) const {
    double value = 0;
    if (mpv_get_property(handle_, name, MPV_FORMAT_DOUBLE, &value) < 0) return std::nullopt;
    return value;
}

void MpvAudioDeck::drainEvents() {
    // A listener may let the deck go when it hears of an end or a failure.
    const QPointer<MpvAudioDeck> self(this);
    while (self && handle_) {
        mpv_event* event = mpv_wait_event(handle_, 0);
        if (!event || event->event_id == MPV_EVENT_NONE) break;
        handleEvent(*event);
    }
    // libmpv hands out its log only once no other event waits, so the
    // output's own reason may come after the end of the file it failed.
    if (self && std::exchange(outputFailed_, false)) failOutput();
}

void MpvAudioDeck::handleEvent(const mpv_event& event) {
    switch (event.event_id) {
        case MPV_EVENT_START_FILE: {
            const auto* start = static_cast<const mpv_event_start_file*>(event.data);
            // Older libmpv builds do not answer loadfile with the entry.
            if (currentEntry_ < 0 && pendingOpen_) currentEntry_ = start->playlist_entry_id;
            break;
        }
        case MPV_EVENT_FILE_LOADED: {
            if (!pendingOpen_) break;
            loaded_ = true;
            double seconds = 0;
            std::optional<std::int64_t> duration;
            if (mpv_get_property(handle_, "duration", MPV_FORMAT_DOUBLE, &seconds) >= 0 && seconds > 0) {
                duration = std::llround(seconds * 1000.0);
            }
            if (duration && duration != durationMs_) {
                durationMs_ = duration;
                Q_EMIT durationChanged(*duration);
            } else if (!duration) {
                durationMs_.reset();
            }
            finishOpen(duration);
            break;
        }
        case MPV_EVENT_END_FILE: {
            const auto* end = static_cast<const mpv_event_end_file*>(event.data);
            if (end->playlist_entry_id != currentEntry_) break;  // a replaced file
            if (end->reason == MPV_END_FILE_REASON_ERROR && end->error == MPV_ERROR_AO_INIT_FAILED) {
                outputFailed_ = true;
                break;
            }
            if (pendingOpen_) {
                // The file ended before it was ready: it could not be read.
                const int code =
                    end->reason == MPV_END_FILE_REASON_ERROR ? end->error : MPV_ERROR_LOADING_FAILED;
                finishOpen(mpvErrorText(code));
                break;
            }
            if (end->reason == MPV_END_FILE_REASON_EOF) {
                loaded_ = false;
                currentEntry_ = -1;
                setPlaying(false);
                completed_ = true;
                Q_EMIT completed();
            } else if (end->reason == MPV_END_FILE_REASON_ERROR) {
                loaded_ = false;
                currentEntry_ = -1;
                setPlaying(false);
                const QString message =
                    sentence(QStringLiteral("The audio stream broke off: ") + mpvErrorText(end->error));
                qCWarning(lcAudio).noquote() << "[deck]" << message;
                Q_EMIT failed(message);
            }
            break;
        }
        case MPV_EVENT_LOG_MESSAGE:
            noteLogMessage(event);
            break;
        case MPV_EVENT_PROPERTY_CHANGE: {
            const auto* property = static_cast<const mpv_event_property*>(event.data);
            if (std::string_view(property->name) != "duration" || property->format != MPV_FORMAT_DOUBLE)
                break;
            const double seconds = *static_cast<const double*>(property->data);
            if (seconds <= 0 || !loaded_) break;
            const std::int64_t duration = std::llround(seconds * 1000.0);
            if (duration == durationMs_) break;
            durationMs_ = duration;
            Q_EMIT durationChanged(duration);
            break;
        }
        case MPV_EVENT_SHUTDOWN:
            finishOpen(QStringLiteral("The player shut down."));
            break;
        default:
            break;
    }
}

void MpvAudioDeck::noteLogMessage(const mpv_event& event) {
    const auto* log = static_cast<const mpv_event_log_message*>(event.data);
    const std::string_view prefix(log->prefix);
    const QString text = QString::fromUtf8(log->text).trimmed();
    if (prefix == "ao" || prefix.starts_with("ao/")) {
        // The first word is the driver's own reason; later ones only say
        // that the driver gave up.
        if (outputError_.isEmpty()) outputError_ = text;
        return;
    }
    // Depending on the build, libmpv then ends the file or plays on without
    // sound; either way nothing can be heard.
    if (prefix == "cplayer" && text.contains(QStringLiteral("audio device"))) outputFailed_ = true;
}

void MpvAudioDeck::failOutput() {
    if (!loaded_ && !pendingOpen_) return;
    const QString reason = outputError_.isEmpty() ? mpvErrorText(MPV_ERROR_AO_INIT_FAILED) : outputError_;
    const QString message = sentence(QStringLiteral("The audio output could not be opened: ") + reason);
    qCWarning(lcAudio).noquote() << "[deck]" << message;
    const char* args[] = {"stop", nullptr};
    mpv_command(handle_, args);
    loaded_ = false;
    currentEntry_ = -1;
    outputError_.clear();
    setPlaying(false);
    if (pendingOpen_) {
        // The open itself fails with the reason; there is nothing else to stop.
        finishOpen(message);
        return;
    }
    Q_EMIT failed(message);
}

void MpvAudioDeck::setPlaying(bool playing) {
    if (playing_ == playing) return;
    playing_ = playing;
    syncPoll();
    Q_EMIT playingChanged(playing);
}

void MpvAudioDeck::syncPoll() {
    if (playing_ && !poll_.active()) {
        poll_ = clock_.periodic(kPositionPollMs, [this] { pollPosition(); });
    } else if (!playing_) {
        poll_.cancel();
    }
}

std::int64_t MpvAudioDeck::positionMs() const {
    if (!playing_ || !handle_) return positionMs_;
    double seconds = 0;
    if (mpv_get_property(handle_, "time-pos", MPV_FORMAT_DOUBLE, &seconds) < 0) return positionMs_;
    return std::max<std::int64_t>(0, std::llround(seconds * 1000.0));
}

void MpvAudioDeck::pollPosition() {
    double seconds = 0;
    if (mpv_get_property(handle_, "time-pos", MPV_FORMAT_DOUBLE, &seconds) < 0) return;
    const std::int64_t position = std::max<std::int64_t>(0, std::llround(seconds * 1000.0));
    if (position == positionMs_) return;
    positionMs_ = position;
    Q_EMIT positionChanged(position);
}

}  // namespace korvanta
