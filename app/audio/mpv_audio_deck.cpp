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
#include <utility>

namespace korvanta {

namespace {

constexpr std::int64_t kPositionPollMs = 50;
// As often as the video site's position is moved on between its reports.
constexpr std::int64_t kFreshPositionMs = 100;
// From play until the sound is heard moving, the deck asks the engine where
// it is this often: the engine's own reports of a stream come only about
// every 250 ms, and until one comes the sound counts as not started (its
// position stands in the master's reports). An engine whose sound does not
// start within the limit is left to its own reports.
constexpr std::int64_t kSoundPollMs = 20;
constexpr std::int64_t kSoundPollForMs = 3000;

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

// Why a file did not open, as the user reads it (after "Could not load
// audio: "); libmpv's own words ("loading failed") say nothing to them.
QString openFailureText(int code) {
    switch (code) {
        case MPV_ERROR_LOADING_FAILED:
            return QStringLiteral("the file could not be read (it is missing, damaged or out of reach).");
        case MPV_ERROR_UNKNOWN_FORMAT:
            return QStringLiteral("the file is not in a format that can be played.");
        case MPV_ERROR_NOTHING_TO_PLAY:
            return QStringLiteral("the file holds no sound.");
        default:
            return sentence(QStringLiteral("the file could not be opened: ") + mpvErrorText(code));
    }
}

// Set once the reaper is gone at exit; plain and constant-initialised, so a
// deck that outlives it can still read it.
std::atomic<bool> reaperGone{false};

// Makes and shuts down engines on threads of their own, one each, so an
// engine that is slow to start or hangs holds up neither the UI nor the
// others. At exit the process waits a little for them: one cut off inside
// libmpv while the libraries under it are torn down could crash the exit.
// One that hangs longer is left behind.
class EngineReaper {
public:
    static EngineReaper& instance() {
        static EngineReaper reaper;
        return reaper;
    }

    void destroy(mpv_handle* handle) {
        run([handle] { mpv_terminate_destroy(handle); });
    }

    void run(std::function<void()> work) {
        if (reaperGone.load()) {
            work();
            return;
        }
        // Shared with the threads: a thread left behind at exit still has it.
        std::shared_ptr<State> state = state_;
        {
            const std::lock_guard lock(state->mutex);
            ++state->running;
        }
        try {
            std::thread([state, work] {
                work();
                const std::lock_guard lock(state->mutex);
                --state->running;
                state->idle.notify_all();
            }).detach();
        } catch (const std::system_error&) {
            {
                const std::lock_guard lock(state->mutex);
                --state->running;
            }
            work();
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

// What a deck waits for in the replies of its engine: the kind in the low
// byte, the open (or seek) it belongs to above it.
enum class Reply : std::uint64_t { none = 0, loadfile = 1, duration = 2, stop = 3, seek = 4, position = 5 };

std::uint64_t tag(Reply kind, std::uint64_t serial) {
    return (serial << 8) | static_cast<std::uint64_t>(kind);
}
Reply kindOf(std::uint64_t userdata) {
    return static_cast<Reply>(userdata & 0xff);
}
std::uint64_t serialOf(std::uint64_t userdata) {
    return userdata >> 8;
}

struct Engine {
    mpv_handle* handle = nullptr;
    QString error;
};

// An engine's first file costs it some 25 ms more to open than any later
// one (what it sets up once), and the first file a successor opens is the
// music the room waits for. So each engine opens a few milliseconds of
// silence from memory as it is made, paused, and lets it go again before the
// deck has it; none of its events reach the deck.
void warmUp(mpv_handle* handle) {
    static const QByteArray source = [] {
        constexpr std::uint32_t rate = 8000;
        const QByteArray samples(1600, '\0');
        QByteArray wav;
        const auto put32 = [&wav](std::uint32_t v) {
            for (int i = 0; i < 4; ++i) wav.append(static_cast<char>((v >> (8 * i)) & 0xff));
        };
        const auto put16 = [&wav](std::uint16_t v) {
            wav.append(static_cast<char>(v & 0xff));
            wav.append(static_cast<char>(v >> 8));
        };
        wav.append("RIFF");
        put32(36 + static_cast<std::uint32_t>(samples.size()));
        wav.append("WAVEfmt ");
        put32(16);
        put16(1);
        put16(1);
        put32(rate);
        put32(rate * 2);
        put16(2);
        put16(16);
        wav.append("data");
        put32(static_cast<std::uint32_t>(samples.size()));
        wav.append(samples);
        return "hex://" + wav.toHex();
    }();
    const char* load[] = {"loadfile", source.constData(), "replace", nullptr};
    if (mpv_command(handle, load) < 0) return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < deadline) {
        const mpv_event* event = mpv_wait_event(handle, 0.1);
        if (event->event_id == MPV_EVENT_FILE_LOADED || event->event_id == MPV_EVENT_END_FILE) break;
    }
    const char* stop[] = {"stop", nullptr};
    mpv_command(handle, stop);
    // The stop's own end of the file comes too; then the engine is idle.
    while (std::chrono::steady_clock::now() < deadline) {
        const mpv_event* event = mpv_wait_event(handle, 0.1);
        if (event->event_id == MPV_EVENT_IDLE || event->event_id == MPV_EVENT_NONE) break;
    }
    while (mpv_wait_event(handle, 0)->event_id != MPV_EVENT_NONE) {
    }
}

// Runs off the UI thread: starting libmpv takes tens of milliseconds.
Engine makeEngine(const QByteArray& audioOutput) {
    Engine engine;
    mpv_handle* handle = mpv_create();
    if (!handle) {
        engine.error = QStringLiteral("libmpv could not be started");
        return engine;
    }
    setOption(handle, "config", "no");
    // A file never leads the engine to another one (a playlist, a
    // reference inside a media file): it plays what it was given or fails.
    setOption(handle, "access-references", "no");
    setOption(handle, "terminal", "no");
    // mpv's built-in scripts (on-screen overlays, console, the video-site
    // hook, auto profiles) each start a Lua state of their own and cost about
    // 5 MB an engine; a deck that only plays sound needs none of them.
    setOption(handle, "load-scripts", "no");
    setOption(handle, "osc", "no");
    setOption(handle, "load-stats-overlay", "no");
    setOption(handle, "load-osd-console", "no");
    setOption(handle, "ytdl", "no");
    setOption(handle, "load-auto-profiles", "no");
    setOption(handle, "vid", "no");
    setOption(handle, "video", "no");
    setOption(handle, "idle", "yes");
    setOption(handle, "keep-open", "no");
    setOption(handle, "input-default-bindings", "no");
    setOption(handle, "pause", "yes");
    if (!audioOutput.isEmpty()) setOption(handle, "ao", audioOutput.constData());
    if (const int error = mpv_initialize(handle); error < 0) {
        mpv_terminate_destroy(handle);
        engine.error = QStringLiteral("libmpv could not be started: ") + mpvErrorText(error);
        return engine;
    }
    warmUp(handle);
    // Some sources learn their length only after they are ready.
    mpv_observe_property(handle, 0, "duration", MPV_FORMAT_DOUBLE);
    // The engine says where it is at each step of its output.
    mpv_observe_property(handle, 0, "time-pos", MPV_FORMAT_DOUBLE);
    // An audio output that will not open shows only in the log.
    mpv_request_log_messages(handle, "error");
    engine.handle = handle;
    return engine;
}

}  // namespace

struct MpvAudioDeck::Birth {
    std::mutex mutex;
    // Null once the deck is gone: the engine then goes straight back.
    MpvAudioDeck* deck = nullptr;
    // Made and not yet taken by the deck.
    mpv_handle* handle = nullptr;
    QString error;
};

double MpvAudioDeck::mpvVolumeFor(double linear) {
    return 100.0 * std::cbrt(std::clamp(linear, 0.0, 1.0));
}

MpvAudioDeck::MpvAudioDeck(Clock& clock, QObject* parent)
    : MpvAudioDeck(clock, qgetenv("KORVANTA_AUDIO_OUTPUT"), parent) {}

MpvAudioDeck::MpvAudioDeck(Clock& clock, const QByteArray& audioOutput, QObject* parent)
    : AudioDeck(parent), clock_(clock), birth_(std::make_shared<Birth>()) {
    // Made before the first deck, so it is torn down after every deck that
    // static storage might hold.
    EngineReaper& reaper = EngineReaper::instance();
    birth_->deck = this;
    reaper.run([birth = birth_, audioOutput] {
        Engine engine = makeEngine(audioOutput);
        std::unique_lock lock(birth->mutex);
        if (!birth->deck) {
            lock.unlock();
            if (engine.handle) mpv_terminate_destroy(engine.handle);
            return;
        }
        birth->handle = engine.handle;
        birth->error = engine.error;
        // Posted under the lock: the deck cannot go meanwhile, and a deck
        // that goes later takes the posted call with it.
        MpvAudioDeck* deck = birth->deck;
        QMetaObject::invokeMethod(
            deck, [deck] { deck->adoptEngine(); }, Qt::QueuedConnection);
    });
}

MpvAudioDeck::~MpvAudioDeck() {
    positionTimer_.cancel();
    freshTimer_.cancel();
    soundPoll_.cancel();
    quietWait_.cancel();
    if (pendingOpen_) std::exchange(pendingOpen_, {})->complete(QStringLiteral("The player was closed."));
    mpv_handle* unclaimed = nullptr;
    {
        const std::lock_guard lock(birth_->mutex);
        birth_->deck = nullptr;
        unclaimed = std::exchange(birth_->handle, nullptr);
    }
    if (unclaimed) EngineReaper::instance().destroy(unclaimed);
    if (handle_) {
        // libmpv takes the same lock around the callback, so after this
        // returns no new post can name this deck.
        mpv_set_wakeup_callback(handle_, nullptr, nullptr);
        EngineReaper::instance().destroy(std::exchange(handle_, nullptr));
    }
}

void MpvAudioDeck::adoptEngine() {
    mpv_handle* handle = nullptr;
    QString error;
    {
        const std::lock_guard lock(birth_->mutex);
        handle = std::exchange(birth_->handle, nullptr);
        error = birth_->error;
    }
    if (!handle) {
        engineError_ = error.isEmpty() ? QStringLiteral("libmpv could not be started") : error;
        qCWarning(lcAudio).noquote() << "[deck]" << engineError_;
        backlog_.clear();
        loaded_ = false;
        setPlaying(false);
        finishOpen(engineError_);
        if (std::exchange(stopsInFlight_, 0) > 0) Q_EMIT quiet();
        return;
    }
    handle_ = handle;
    // Runs on libmpv's thread: only post, never touch the deck.
    mpv_set_wakeup_callback(
        handle_,
        [](void* context) {
            QMetaObject::invokeMethod(static_cast<MpvAudioDeck*>(context), &MpvAudioDeck::drainEvents,
                                      Qt::QueuedConnection);
        },
        this);
    const QPointer<MpvAudioDeck> self(this);
    auto calls = std::exchange(backlog_, {});
    for (auto& call : calls) {
        if (!self || !handle_) return;
        call(handle_);
    }
    if (self) drainEvents();
}

void MpvAudioDeck::send(std::function<void(mpv_handle*)> call) {
    if (handle_) {
        call(handle_);
    } else if (engineError_.isEmpty()) {
        backlog_.push_back(std::move(call));
    }
}

QCoro::Task<std::optional<std::int64_t>> MpvAudioDeck::open(QString source, std::int64_t startAtMs) {
    if (pendingOpen_) {
        std::exchange(pendingOpen_, {})->complete(QStringLiteral("Another source was opened."));
    }
    setPlaying(false);
    endHold();
    if (!engineError_.isEmpty()) throw AudioDeckError(engineError_.toStdString());
    loaded_ = false;
    completed_ = false;
    const std::int64_t start = std::max<std::int64_t>(0, startAtMs);
    position_.note(start, clock_.nowMs(), false);
    positionSent_ = -1;
    // The engine goes to the start as it opens the file, and may say where
    // it stood before that once the open is done: as after a seek, such
    // reports are dropped until it is there (or says it has restarted).
    ++seekSerial_;
    seekPending_ = start > 0;
    seekReplied_ = true;
    seekTargetMs_ = start;
    currentEntry_ = -1;
    startedEntry_ = -1;
    entryFromStart_ = false;
    outputError_.clear();
    auto completion = Completion<OpenOutcome>::create();
    pendingOpen_ = completion;
    const std::uint64_t serial = ++openSerial_;
    openAskedAtMs_ = clock_.nowMs();

    // The start is an option of this file alone (a later file starts at its
    // own): the engine's first read of the file is at that place.
    QByteArray options = "start=none";
    if (start > 0) options = "start=" + QByteArray::number(static_cast<double>(start) / 1000.0, 'f', 3);
    send([this, path = source.toUtf8(), options, serial](mpv_handle* handle) {
        int paused = 1;
        mpv_set_property_async(handle, 0, "pause", MPV_FORMAT_FLAG, &paused);
        // Named arguments: libmpv builds differ in the positional ones
        // between the flags and the options.
        char* keys[] = {const_cast<char*>("name"), const_cast<char*>("url"), const_cast<char*>("flags"),
                        const_cast<char*>("options")};
        mpv_node values[4];
        const char* texts[] = {"loadfile", path.constData(), "replace", options.constData()};
        for (int i = 0; i < 4; ++i) {
            values[i].format = MPV_FORMAT_STRING;
            values[i].u.string = const_cast<char*>(texts[i]);
        }
        mpv_node_list list{4, values, keys};
        mpv_node command;
        command.format = MPV_FORMAT_NODE_MAP;
        command.u.list = &list;
        if (const int error = mpv_command_node_async(handle, tag(Reply::loadfile, serial), &command);
            error < 0) {
            if (serial == openSerial_) finishOpen(openFailureText(error));
        }
    });

    OpenOutcome outcome = co_await *completion;
    if (auto* error = std::get_if<QString>(&outcome)) throw AudioDeckError(error->toStdString());
    co_return std::get<std::optional<std::int64_t>>(outcome);
}

void MpvAudioDeck::finishOpen(OpenOutcome outcome) {
    if (auto pending = std::exchange(pendingOpen_, {})) pending->complete(std::move(outcome));
}

void MpvAudioDeck::sendPause(bool paused) {
    send([paused](mpv_handle* handle) {
        int flag = paused ? 1 : 0;
        mpv_set_property_async(handle, 0, "pause", MPV_FORMAT_FLAG, &flag);
    });
}

void MpvAudioDeck::play() {
    // Told while the file opens, the engine starts it as soon as it has it.
    if (!loaded_ && !pendingOpen_) return;
    setPlaying(true);
    if (!heldBack()) {
        sendPause(false);
    } else if (!quietWait_.active()) {
        quietWait_ = clock_.singleShot(quietWaitMs, [this] { endHold(); });
    }
}

void MpvAudioDeck::holdEnded() {
    quietWait_.cancel();
    if (playing_ && (loaded_ || pendingOpen_)) sendPause(false);
    syncSoundPoll();
}

void MpvAudioDeck::pause() {
    sendPause(true);
    setPlaying(false);
}

void MpvAudioDeck::stop() {
    if (pendingOpen_) finishOpen(QStringLiteral("The player was stopped."));
    sendStop();
    loaded_ = false;
    currentEntry_ = -1;
    seekPending_ = false;
    setPlaying(false);
    endHold();
}

void MpvAudioDeck::sendStop() {
    if (!engineError_.isEmpty()) return;
    ++stopsInFlight_;
    send([this](mpv_handle* handle) {
        const char* args[] = {"stop", nullptr};
        if (mpv_command_async(handle, tag(Reply::stop, 0), args) < 0 && --stopsInFlight_ == 0) {
            Q_EMIT quiet();
        }
    });
}

void MpvAudioDeck::seek(std::int64_t positionMs) {
    if (!loaded_) return;
    const std::int64_t target = std::max<std::int64_t>(0, positionMs);
    const std::uint64_t serial = ++seekSerial_;
    seekPending_ = true;
    seekReplied_ = false;
    seekTargetMs_ = target;
    send([target, serial](mpv_handle* handle) {
        const QByteArray seconds = QByteArray::number(static_cast<double>(target) / 1000.0, 'f', 3);
        const char* args[] = {"seek", seconds.constData(), "absolute", nullptr};
        mpv_command_async(handle, tag(Reply::seek, serial), args);
    });
    // It moves on once the engine reports from there.
    position_.note(target, clock_.nowMs(), false);
    soundFromMs_ = target;
    positionTimer_.cancel();
    positionSentAtMs_ = clock_.nowMs();
    positionSent_ = target;
    Q_EMIT positionChanged(target);
}

void MpvAudioDeck::setVolume(double volume) {
    volume_ = std::clamp(volume, 0.0, 1.0);
    send([value = mpvVolumeFor(volume_)](mpv_handle* handle) mutable {
        mpv_set_property_async(handle, 0, "volume", MPV_FORMAT_DOUBLE, &value);
    });
}

void MpvAudioDeck::setSpeed(double speed) {
    if (!(speed > 0)) return;
    rebasePosition(position_.moving());
    speed_ = speed;
    send([value = speed](mpv_handle* handle) mutable {
        mpv_set_property_async(handle, 0, "speed", MPV_FORMAT_DOUBLE, &value);
    });
}

std::optional<double> MpvAudioDeck::engineProperty(const char* name) const {
    if (!handle_) return std::nullopt;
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

void MpvAudioDeck::handleReply(const mpv_event& event) {
    const std::uint64_t serial = serialOf(event.reply_userdata);
    switch (kindOf(event.reply_userdata)) {
        case Reply::loadfile: {
            if (serial != openSerial_ || !pendingOpen_) break;
            if (event.error < 0) {
                finishOpen(openFailureText(event.error));
                break;
            }
            const auto* reply = static_cast<const mpv_event_command*>(event.data);
            // Older libmpv builds do not answer with the entry: the next file
            // to start is this one (the reply comes before its start).
            entryFromStart_ = true;
            if (reply && reply->result.format == MPV_FORMAT_NODE_MAP) {
                const mpv_node_list* map = reply->result.u.list;
                for (int i = 0; i < map->num; ++i) {
                    if (std::string_view(map->keys[i]) == "playlist_entry_id" &&
                        map->values[i].format == MPV_FORMAT_INT64) {
                        currentEntry_ = map->values[i].u.int64;
                        entryFromStart_ = false;
                    }
                }
            }
            break;
        }
        case Reply::duration: {
            if (serial != openSerial_ || !pendingOpen_ || !loaded_) break;
            const auto* property = static_cast<const mpv_event_property*>(event.data);
            std::optional<std::int64_t> duration;
            if (event.error >= 0 && property && property->format == MPV_FORMAT_DOUBLE) {
                const double seconds = *static_cast<const double*>(property->data);
                if (seconds > 0) duration = std::llround(seconds * 1000.0);
            }
            if (duration && duration != durationMs_) {
                durationMs_ = duration;
                Q_EMIT durationChanged(*duration);
            } else if (!duration) {
                durationMs_.reset();
            }
            qCDebug(lcAudio).noquote() << "[deck] opened in" << clock_.nowMs() - openAskedAtMs_ << "ms";
            finishOpen(duration);
            break;
        }
        case Reply::stop:
            if (stopsInFlight_ > 0 && --stopsInFlight_ == 0) Q_EMIT quiet();
            break;
        case Reply::seek:
            if (serial != seekSerial_ || !seekPending_) break;
            if (event.error < 0) {
                seekPending_ = false;
            } else {
                seekReplied_ = true;
            }
            break;
        case Reply::position: {
            if (serial != openSerial_ || event.error < 0) break;
            const auto* property = static_cast<const mpv_event_property*>(event.data);
            if (property && property->format == MPV_FORMAT_DOUBLE)
                notePosition(*static_cast<const double*>(property->data));
            break;
        }
        case Reply::none:
            break;
    }
}

void MpvAudioDeck::handleEvent(const mpv_event& event) {
    switch (event.event_id) {
        case MPV_EVENT_COMMAND_REPLY:
        case MPV_EVENT_GET_PROPERTY_REPLY:
            handleReply(event);
            break;
        case MPV_EVENT_START_FILE: {
            const auto* start = static_cast<const mpv_event_start_file*>(event.data);
            startedEntry_ = start->playlist_entry_id;
            if (std::exchange(entryFromStart_, false) && pendingOpen_) currentEntry_ = startedEntry_;
            break;
        }
        case MPV_EVENT_FILE_LOADED: {
            // Only the file of the open still waiting: a replaced one may
            // have got this far before its replacement reached the engine.
            if (!pendingOpen_ || currentEntry_ < 0 || startedEntry_ != currentEntry_) break;
            loaded_ = true;
            send([serial = openSerial_](mpv_handle* handle) {
                mpv_get_property_async(handle, tag(Reply::duration, serial), "duration", MPV_FORMAT_DOUBLE);
            });
            break;
        }
        case MPV_EVENT_END_FILE: {
            const auto* end = static_cast<const mpv_event_end_file*>(event.data);
            if (currentEntry_ < 0 || end->playlist_entry_id != currentEntry_) break;  // a replaced file
            if (end->reason == MPV_END_FILE_REASON_ERROR && end->error == MPV_ERROR_AO_INIT_FAILED) {
                outputFailed_ = true;
                break;
            }
            if (pendingOpen_) {
                // The file ended before it was ready: it could not be read.
                const int code =
                    end->reason == MPV_END_FILE_REASON_ERROR ? end->error : MPV_ERROR_LOADING_FAILED;
                loaded_ = false;
                currentEntry_ = -1;
                finishOpen(openFailureText(code));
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
        case MPV_EVENT_PLAYBACK_RESTART:
            // The seek the engine had confirmed has landed.
            if (seekPending_ && seekReplied_) seekPending_ = false;
            break;
        case MPV_EVENT_LOG_MESSAGE:
            noteLogMessage(event);
            break;
        case MPV_EVENT_PROPERTY_CHANGE: {
            const auto* property = static_cast<const mpv_event_property*>(event.data);
            if (property->format != MPV_FORMAT_DOUBLE) break;
            const double seconds = *static_cast<const double*>(property->data);
            const std::string_view name(property->name);
            if (name == "time-pos") {
                notePosition(seconds);
                break;
            }
            if (name != "duration" || seconds <= 0 || !loaded_) break;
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

void MpvAudioDeck::notePosition(double seconds) {
    if (!loaded_ || pendingOpen_) return;
    const std::int64_t position = std::max<std::int64_t>(0, std::llround(seconds * 1000.0));
    if (seekPending_) {
        // Still the position before the seek, unless it is where the seek
        // was going.
        if (position < seekTargetMs_ - 50 || position > seekTargetMs_ + 250) return;
        seekPending_ = false;
    }
    // A report that comes while the deck waits for another to go quiet, or
    // after a pause, is where the sound stands.
    const bool moving = playing_ && !heldBack();
    // The engine moving on from where it stood is the sound starting: the
    // one outside sign of it when the output is no sound card.
    if (moving && soundAwaited_ && position > soundFromMs_) {
        soundAwaited_ = false;
        syncSoundPoll();
        qCDebug(lcAudio).noquote() << "[deck] sounding from" << position << "ms";
    }
    position_.note(position, clock_.nowMs(), moving);
    emitPosition();
}

std::int64_t MpvAudioDeck::positionMs() const {
    std::int64_t position = position_.at(clock_.nowMs(), speed_);
    if (position_.moving() && durationMs_) position = std::min(position, *durationMs_);
    return position;
}

void MpvAudioDeck::rebasePosition(bool moving) {
    position_.rebase(clock_.nowMs(), speed_, moving);
}

void MpvAudioDeck::syncSoundPoll() {
    if (!playing_ || !soundAwaited_ || heldBack()) {
        soundPoll_.cancel();
        return;
    }
    if (soundPoll_.active()) return;
    const std::int64_t until = clock_.nowMs() + kSoundPollForMs;
    soundPoll_ = clock_.periodic(kSoundPollMs, [this, until] {
        if (clock_.nowMs() > until) {
            soundPoll_.cancel();
            return;
        }
        if (!loaded_ || pendingOpen_) return;
        send([serial = openSerial_](mpv_handle* handle) {
            mpv_get_property_async(handle, tag(Reply::position, serial), "time-pos", MPV_FORMAT_DOUBLE);
        });
    });
}

void MpvAudioDeck::syncFreshTimer() {
    if (!playing_) {
        freshTimer_.cancel();
        return;
    }
    if (!freshTimer_.active()) freshTimer_ = clock_.periodic(kFreshPositionMs, [this] { emitPosition(); });
}

void MpvAudioDeck::emitPosition() {
    const std::int64_t position = positionMs();
    if (position == positionSent_) return;
    const std::int64_t now = clock_.nowMs();
    if (positionSentAtMs_ && now - *positionSentAtMs_ < kPositionPollMs) {
        if (!positionTimer_.active()) {
            positionTimer_ =
                clock_.singleShot(kPositionPollMs - (now - *positionSentAtMs_), [this] { emitPosition(); });
        }
        return;
    }
    positionTimer_.cancel();
    positionSentAtMs_ = now;
    positionSent_ = position;
    Q_EMIT positionChanged(position);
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
    sendStop();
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
    // Stopped, the sound stands where it got to; playing, it moves on from
    // the engine's first report.
    if (!playing) rebasePosition(false);
    playing_ = playing;
    soundAwaited_ = playing;
    soundFromMs_ = position_.at(clock_.nowMs(), speed_);
    if (!playing) positionTimer_.cancel();
    syncFreshTimer();
    syncSoundPoll();
    Q_EMIT playingChanged(playing);
}

}  // namespace korvanta
