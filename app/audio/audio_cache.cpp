#include "audio/audio_cache.h"

#include "core/completion.h"
#include "core/logging.h"
#include "services/http/http_transport.h"
#include "services/http/rest_conventions.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace korvanta {

namespace {

const QString kPartSuffix = QStringLiteral(".part");

void log(const QString& line) {
    qCDebug(lcAudio).noquote() << "[audio-cache]" << line;
}

// The transport's reply, or nothing for a failure or the deadline.
using FetchOutcome = std::optional<NetReply>;

QCoro::Task<> fetch(HttpTransport* http, NetRequest request, std::shared_ptr<Completion<FetchOutcome>> done) {
    try {
        auto send = http->send(std::move(request));
        NetReply reply = co_await send;
        done->complete(std::move(reply));
    } catch (...) {
        done->complete(std::nullopt);
    }
}

std::filesystem::path fsPath(const QString& path) {
    return std::filesystem::path(path.toStdU16String());
}

}  // namespace

AudioCache::AudioCache(QString directory, HttpTransport& http, Clock& clock, Limits limits, QObject* parent)
    : QObject(parent), dir_(std::move(directory)), http_(http), clock_(clock), limits_(limits) {
    usable_ = !dir_.isEmpty() && QDir().mkpath(dir_);
    if (!usable_) log(QStringLiteral("cannot use %1; streaming only").arg(dir_));
}

QString AudioCache::defaultDirectory() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (base.isEmpty()) return {};
    return base + QStringLiteral("/audio_cache");
}

bool AudioCache::isCacheableSha(const QString& sha) {
    static const QRegularExpression form(QStringLiteral("^[0-9A-Za-z_-]{8,128}$"));
    return form.match(sha).hasMatch();
}

QUrl AudioCache::blobUrl(const QString& httpBase, const QString& sha) {
    // Dots are encoded as well, so not even "." or ".." is a dot segment.
    const QString segment = QString::fromLatin1(QUrl::toPercentEncoding(sha, {}, "."));
    return restUrl(httpBase, QStringLiteral("/api/blobs/") + segment);
}

std::optional<QString> AudioCache::cachedPath(const QString& sha) {
    if (!usable_ || !isCacheableSha(sha)) return std::nullopt;
    const QString path = pathOf(sha);
    QFile file(path);
    if (!file.exists()) return std::nullopt;
    // The time stamp is the eviction order; failing to set it costs nothing
    // more than an early eviction.
    if (file.open(QIODevice::ReadWrite)) {
        file.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime);
    }
    return path;
}

void AudioCache::ensureCached(const QStringList& shas, const QString& httpBase) {
    if (!usable_) return;
    for (const QString& sha : shas) {
        if (sha.isEmpty() || !isCacheableSha(sha) || inFlight_.contains(sha)) continue;
        if (QFileInfo::exists(pathOf(sha))) continue;
        inFlight_.insert(sha);
        downloadGated(this, sha, httpBase);
    }
}

QCoro::Task<> AudioCache::downloadGated(QPointer<AudioCache> self, QString sha, QString httpBase) {
    while (self->active_ >= self->limits_.maxDownloads) {
        auto wait = self->clock_.sleep(self->limits_.gatePollMs);
        co_await wait;
        if (!self) co_return;
    }
    self->active_ += 1;
    auto run = download(self, sha, httpBase);
    const bool stored = co_await run;
    if (!self) co_return;
    self->active_ -= 1;
    self->inFlight_.remove(sha);
    Q_EMIT self->downloadEnded(sha, stored);
}

QCoro::Task<bool> AudioCache::download(QPointer<AudioCache> self, QString sha, QString httpBase) {
    NetRequest request;
    request.method = "GET";
    request.url = blobUrl(httpBase, sha);
    const auto abort = std::make_shared<NetAbort>();
    request.abort = abort;
    auto done = Completion<FetchOutcome>::create();
    // The deadline and the reply race; the first one decides. The deadline
    // ends the GET itself: left running, it would hold a connection and the
    // body, and the sha would be free for a second GET of the same blob
    // next to it. Completing here too keeps the deadline in charge even if
    // the GET does not end at once.
    TimerHandle deadline = self->clock_.singleShot(self->limits_.downloadDeadlineMs, [done, abort, sha] {
        log(QStringLiteral("%1 passed its deadline; aborting the download").arg(sha));
        abort->abort();
        done->complete(std::nullopt);
    });
    fetch(&self->http_, std::move(request), done);
    const FetchOutcome outcome = co_await *done;
    if (!self) co_return false;
    deadline.cancel();
    if (!outcome) {
        log(QStringLiteral("%1 failed or timed out").arg(sha));
        QFile::remove(self->pathOf(sha + kPartSuffix));
        co_return false;
    }
    if (outcome->status != 200 || outcome->body.isEmpty()) {
        log(QStringLiteral("%1 not stored (status %2, %3 bytes)")
                .arg(sha)
                .arg(outcome->status)
                .arg(outcome->body.size()));
        co_return false;
    }
    const bool stored = self->store(sha, outcome->body);
    if (stored) self->evictIfNeeded();
    co_return stored;
}

bool AudioCache::store(const QString& sha, const QByteArray& bytes) {
    const QString part = pathOf(sha + kPartSuffix);
    bool written = false;
    {
        QFile file(part);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            written = file.write(bytes) == bytes.size() && file.flush();
#ifdef Q_OS_UNIX
            written = written && ::fsync(file.handle()) == 0;
#endif
        }
    }
    std::error_code error;
    // Replaces a file of the same name in one step, so a reader never sees
    // half a blob under the plain name.
    if (written) std::filesystem::rename(fsPath(part), fsPath(pathOf(sha)), error);
    if (!written || error) {
        log(QStringLiteral("%1 could not be written").arg(sha));
        QFile::remove(part);
        return false;
    }
    return true;
}

void AudioCache::evictIfNeeded() {
    struct Entry {
        QString path;
        qint64 size;
        QDateTime modified;
    };
    std::vector<Entry> entries;
    qint64 total = 0;
    const QFileInfoList infos = QDir(dir_).entryInfoList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo& info : infos) {
        // Downloads in progress (and leftovers of a crash) are not ours to judge.
        if (info.fileName().endsWith(kPartSuffix)) continue;
        entries.push_back({info.absoluteFilePath(), info.size(), info.lastModified()});
        total += info.size();
    }
    if (total <= limits_.maxBytes) return;
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.modified < b.modified; });
    for (const Entry& entry : entries) {
        if (total <= limits_.maxBytes) break;
        if (QFile::remove(entry.path)) total -= entry.size;
    }
}

}  // namespace korvanta
