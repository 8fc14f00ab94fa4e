#include "services/library/queue_upload_run.h"

#include "core/logging.h"
#include "protocol/humanize_error.h"
#include "services/http/http_transport.h"

#include <QCoro/QCoroFuture>
#include <QCryptographicHash>
#include <QFile>
#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace korvanta {

namespace {

void logDrop(const QString& line) {
    qCDebug(lcRest).noquote() << QStringLiteral("[queue-drop] ") + line;
}

// The content hash the server names an upload's blob by; empty when the
// file cannot be read.
QCoro::Task<QString> contentHashOf(QString path, QByteArray bytes) {
    QFuture<QString> hashing = QtConcurrent::run([path, bytes] {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (path.isEmpty()) {
            hash.addData(bytes);
        } else {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file)) return QString();
        }
        return QString::fromLatin1(hash.result().toHex());
    });
    co_return co_await std::move(hashing);
}

}  // namespace

QueueUploadRun::QueueUploadRun(ApiSource api, QObject* parent) : QObject(parent), api_(std::move(api)) {}

bool QueueUploadRun::canUpload() const {
    return api_ && api_().has_value();
}

void QueueUploadRun::start(std::vector<QueueUploadFile> files, std::optional<std::int64_t> insertAt,
                           QString roomId, QPointer<QueueUploadSink> sink, int generation) {
    auto api = api_ ? api_() : std::nullopt;
    if (!api) {
        if (sink) sink->queueUploadRunEnded(generation, insertAt.has_value());
        return;
    }
    run(this, std::move(*api), std::move(files), insertAt, std::move(roomId), std::move(sink), generation);
}

std::vector<UploadQueueController::Unsent> QueueUploadRun::unsent() const {
    std::vector<UploadQueueController::Unsent> out;
    const auto add = [&out](const QString& user, const QString& server, const QString& name) {
        for (auto& entry : out) {
            if (entry.userId == user && entry.server == server) {
                entry.names << name;
                return;
            }
        }
        out.push_back({user, server, {name}});
    };
    for (const auto& run : waiting_)
        for (const auto& file : run.files) add(run.userId, run.server, file.name);
    for (const auto& stopped : putAway_)
        for (const auto& file : stopped.files) add(stopped.userId, stopped.server, file.name);
    for (const auto& file : back_.files) add(back_.userId, back_.server, file.name);
    return out;
}

int QueueUploadRun::putAwayUnsent() {
    ++epoch_;
    int count = 0;
    // Back and not taken: away again, for the same user.
    if (!back_.files.empty()) {
        count += static_cast<int>(back_.files.size());
        putAway_.push_back(std::move(back_));
        back_ = {};
    }
    for (auto& run : waiting_) {
        // The file on the wire went with its own session's credentials;
        // its answer still settles it.
        const std::size_t keep = run.sending && !run.files.empty() ? 1 : 0;
        if (run.files.size() <= keep) continue;
        StoppedQueueDrop stopped{run.userId, run.server, {}};
        while (run.files.size() > keep) {
            stopped.files.push_back(std::move(run.files.back()));
            run.files.pop_back();
        }
        std::reverse(stopped.files.begin(), stopped.files.end());
        count += static_cast<int>(stopped.files.size());
        putAway_.push_back(std::move(stopped));
    }
    if (count > 0)
        logDrop(QStringLiteral("signed out with %1 files not sent; put away for their user").arg(count));
    return count;
}

void QueueUploadRun::signedIn(const QString& userId, const QString& server) {
    QStringList names;
    std::erase_if(putAway_, [&](StoppedQueueDrop& stopped) {
        if (stopped.userId != userId || stopped.server != server) return false;
        back_.userId = userId;
        back_.server = server;
        for (auto& file : stopped.files) {
            names << file.name;
            back_.files.push_back(std::move(file));
        }
        return true;
    });
    if (!names.isEmpty()) Q_EMIT stoppedBack(names);
}

StoppedQueueDrop QueueUploadRun::takeBack() {
    StoppedQueueDrop taken = std::move(back_);
    back_ = {};
    return taken;
}

QCoro::Task<> QueueUploadRun::run(QPointer<QueueUploadRun> self, LibraryApi api,
                                  std::vector<QueueUploadFile> files, std::optional<std::int64_t> insertAt,
                                  QString roomId, QPointer<QueueUploadSink> sink, int generation) {
    if (!self) co_return;
    ++self->running_;
    const std::uint64_t epoch = self->epoch_;
    const auto waiting = self->waiting_.insert(
        self->waiting_.end(),
        Waiting{api.context().userId, api.context().base, {files.begin(), files.end()}});
    std::int64_t successes = 0;
    for (auto& file : files) {
        if (!self || self->epoch_ != epoch) {
            logDrop(QStringLiteral("signed out; the rest of the files wait for their user"));
            break;
        }
        const LostAnswerCheck check = self->lostAnswerCheck_;
        waiting->sending = true;
        std::optional<QString> error;
        for (int sends = 1;; ++sends) {
            const std::set<std::string> before =
                check.itemsNow ? check.itemsNow(roomId) : std::set<std::string>{};
            error.reset();
            bool answerLost = false;
            QByteArray bytes;
            try {
                UploadContent content;
                content.path = file.path;
                if (content.path.isEmpty()) {
                    if (!file.read) throw std::runtime_error("nothing to read.");
                    content.bytes = co_await file.read();
                    bytes = content.bytes;
                }
                const auto position =
                    insertAt ? std::optional<std::int64_t>(*insertAt + successes) : std::nullopt;
                co_await api.uploadToQueue(std::move(content), file.name, position, roomId);
            } catch (const AnswerLost& e) {
                answerLost = true;
                error = QString::fromStdString(protocol::humanizeError(e));
            } catch (...) {
                error = QString::fromStdString(protocol::humanizeError(std::current_exception()));
            }
            if (!answerLost || !check.arrived) break;
            // No answer is no refusal: the file may be in the queue. The
            // queue as the session then holds it tells; a file it does not
            // hold goes once more, as the user meant it to.
            logDrop(QStringLiteral("no answer for %1; reading the queue once the session is back")
                        .arg(file.name));
            auto hashing = contentHashOf(file.path, bytes);
            const QString hash = co_await std::move(hashing);
            bool arrived = false;
            if (!hash.isEmpty()) {
                auto reading = check.arrived(roomId, before, hash);
                arrived = co_await std::move(reading);
            }
            if (arrived) {
                logDrop(QStringLiteral("%1 is in the queue").arg(file.name));
                error.reset();
                break;
            }
            error = QString::fromUtf8(NotDone().what());
            if (sends >= kSendsAtMost || !self || self->epoch_ != epoch) break;
            logDrop(QStringLiteral("%1 is not in the queue; sent again").arg(file.name));
        }
        if (!error) ++successes;
        // Its user signed out meanwhile: whoever is signed in now hears
        // nothing of it; it waits for its user with the rest.
        if (error && self && self->epoch_ != epoch) {
            self->putAway_.push_back({waiting->userId, waiting->server, {file}});
        } else if (error) {
            logDrop(QStringLiteral("upload failed %1: %2").arg(file.name, *error));
            if (sink) {
                sink->queueUploadFailed(*error, generation, insertAt.has_value());
            } else if (self && self->reportWithoutPanel_) {
                self->reportWithoutPanel_(QStringLiteral("Failed to upload %1: %2").arg(file.name, *error));
            }
        }
        if (self) {
            waiting->sending = false;
            if (!waiting->files.empty()) waiting->files.pop_front();
        }
        if (sink) sink->queueUploadSettled();
    }
    if (self) {
        --self->running_;
        self->waiting_.erase(waiting);
    }
    if (sink) sink->queueUploadRunEnded(generation, insertAt.has_value());
}

}  // namespace korvanta
