#include "audio/audio_cache.h"

#include "core/completion.h"
#include "core/logging.h"
#include "services/http/http_transport.h"
#include "services/http/rest_conventions.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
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

// The plain files of the cache: those of every server's folder, and any
// left at the top by an older layout. ".part" files and deeper folders are
// not the eviction's to judge.
struct Entry {
    QString path;
    qint64 size;
    QDateTime modified;
};
std::vector<Entry> listEntries(const QString& root) {
    std::vector<Entry> entries;
    const auto addFiles = [&entries](const QString& folder) {
        const QFileInfoList infos =
            QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden);
        for (const QFileInfo& info : infos) {
            if (info.fileName().endsWith(kPartSuffix)) continue;
            entries.push_back({info.absoluteFilePath(), info.size(), info.lastModified()});
        }
    };
    addFiles(root);
    for (const QFileInfo& folder : QDir(root).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
        addFiles(folder.absoluteFilePath());
    return entries;
}

// A file's name in the cache's index: its folder's name and its own.
QString keyOf(const QString& path) {
    const QFileInfo info(path);
    return info.dir().dirName() + u'/' + info.fileName();
}

// Removes the least recently used files above `maxBytes`; says which went.
QStringList evict(const QString& root, qint64 maxBytes) {
    QStringList removed;
    std::vector<Entry> entries = listEntries(root);
    qint64 total = 0;
    for (const Entry& entry : entries) total += entry.size;
    if (total <= maxBytes) return removed;
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.modified < b.modified; });
    for (const Entry& entry : entries) {
        if (total <= maxBytes) break;
        if (QFile::remove(entry.path)) {
            total -= entry.size;
            removed.append(keyOf(entry.path));
        }
    }
    return removed;
}

// The blobs of every server's folder, by their index names.
QSet<QString> heldBlobs(const QString& root) {
    QSet<QString> held;
    for (const QFileInfo& folder :
         QDir(root).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        for (const QString& name : QDir(folder.absoluteFilePath()).entryList(QDir::Files | QDir::Hidden)) {
            if (AudioCache::isCacheableSha(name)) held.insert(folder.fileName() + u'/' + name);
        }
    }
    return held;
}

// ".part" files are downloads of this process only; any found at start
// were left by a crash.
void removeStaleParts(const QString& root) {
    QStringList folders{root};
    for (const QFileInfo& folder : QDir(root).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
        folders.append(folder.absoluteFilePath());
    for (const QString& folder : folders) {
        const QFileInfoList parts =
            QDir(folder).entryInfoList({QStringLiteral("*") + kPartSuffix}, QDir::Files | QDir::Hidden);
        for (const QFileInfo& part : parts) QFile::remove(part.absoluteFilePath());
    }
}

// One blob on its way to disk: the ".part" file and the running SHA-256.
// Touched only by jobs of the disk queue.
struct BlobFile {
    QString folder;
    QString sha;
    std::unique_ptr<QFile> file;
    QCryptographicHash hash{QCryptographicHash::Sha256};
    bool failed = false;

    QString partPath() const { return folder + u'/' + sha + kPartSuffix; }

    void append(const QByteArray& chunk) {
        if (failed) return;
        if (!file) {
            QDir().mkpath(folder);
            file = std::make_unique<QFile>(partPath());
            if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                failed = true;
                return;
            }
        }
        if (file->write(chunk) != chunk.size()) failed = true;
        hash.addData(chunk);
    }

    // Whole, flushed and with the content hash it is named by: then (and
    // only then) it takes its plain name, in one step, so a reader never
    // sees half a blob or the wrong one under it.
    bool commit() {
        bool written = file && !failed && file->flush();
#ifdef Q_OS_UNIX
        written = written && ::fsync(file->handle()) == 0;
#endif
        file.reset();
        const bool matches = hash.result().toHex() == sha.toLower().toLatin1();
        if (written && !matches) log(QStringLiteral("%1 arrived with other content; not kept").arg(sha));
        std::error_code error;
        if (written && matches)
            std::filesystem::rename(fsPath(partPath()), fsPath(folder + u'/' + sha), error);
        if (!written || !matches || error) {
            if (!written || error) log(QStringLiteral("%1 could not be written").arg(sha));
            QFile::remove(partPath());
            return false;
        }
        return true;
    }

    void discard() {
        file.reset();
        QFile::remove(partPath());
    }
};

}  // namespace

// Disk work, one job after another on a pool thread: the GUI thread never
// waits for the disk, and a blob's writes, its check, its removal and the
// eviction keep the order they were asked in.
struct AudioCacheDisk {
    std::mutex mutex;
    std::deque<std::function<void()>> jobs;
    bool running = false;

    static void post(const std::shared_ptr<AudioCacheDisk>& disk, std::function<void()> job) {
        std::lock_guard lock(disk->mutex);
        disk->jobs.push_back(std::move(job));
        if (disk->running) return;
        disk->running = true;
        QThreadPool::globalInstance()->start([disk] {
            for (;;) {
                std::function<void()> next;
                {
                    std::lock_guard lock(disk->mutex);
                    if (disk->jobs.empty()) {
                        disk->running = false;
                        return;
                    }
                    next = std::move(disk->jobs.front());
                    disk->jobs.pop_front();
                }
                next();
            }
        });
    }

    // Runs `work` on the queue; its result comes back on the GUI thread.
    static QCoro::Task<bool> run(std::shared_ptr<AudioCacheDisk> disk, std::function<bool()> work) {
        auto done = Completion<bool>::create();
        post(disk, [work = std::move(work), done] {
            const bool result = work();
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [done, result] { done->complete(result); },
                Qt::QueuedConnection);
        });
        co_return co_await *done;
    }
};

namespace {

// Takes the body as it arrives and hands each piece to the disk queue. A
// disk slower than the network would pile the blob up in memory: past a few
// megabytes waiting for the disk the sink says it is behind, and the
// transport leaves the rest in the socket until the disk has caught up.
class BlobSink final : public NetBodySink, public std::enable_shared_from_this<BlobSink> {
public:
    static constexpr qint64 kMaxWaitingBytes = 8 * 1024 * 1024;

    BlobSink(std::shared_ptr<AudioCacheDisk> disk, std::shared_ptr<BlobFile> blob)
        : disk_(std::move(disk)), blob_(std::move(blob)) {}
    void write(QByteArray chunk) override {
        received_ += chunk.size();
        const qint64 size = chunk.size();
        backlog_->waiting += size;
        AudioCacheDisk::post(disk_, [blob = blob_, chunk = std::move(chunk), backlog = backlog_, size,
                                     sink = weak_from_this()] {
            blob->append(chunk);
            const qint64 left = backlog->waiting -= size;
            if (left <= kMaxWaitingBytes / 2 && backlog->stalled.exchange(false)) {
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [sink] {
                        if (auto alive = sink.lock()) alive->resume();
                    },
                    Qt::QueuedConnection);
            }
        });
    }
    bool ready() override {
        if (backlog_->waiting < kMaxWaitingBytes) return true;
        backlog_->stalled = true;
        // The disk may have caught up before it could see the flag; a wake
        // that comes anyway finds nothing to do.
        return backlog_->waiting <= kMaxWaitingBytes / 2;
    }
    qint64 received() const { return received_; }

private:
    struct Backlog {
        std::atomic<qint64> waiting{0};
        std::atomic<bool> stalled{false};
    };
    std::shared_ptr<AudioCacheDisk> disk_;
    std::shared_ptr<BlobFile> blob_;
    std::shared_ptr<Backlog> backlog_ = std::make_shared<Backlog>();
    qint64 received_ = 0;
};

}  // namespace

AudioCache::AudioCache(QString directory, HttpTransport& http, Clock& clock, Limits limits, QObject* parent)
    : QObject(parent),
      disk_(std::make_shared<AudioCacheDisk>()),
      dir_(std::move(directory)),
      http_(http),
      clock_(clock),
      limits_(limits) {
    usable_ = !dir_.isEmpty() && QDir().mkpath(dir_);
    if (!usable_) {
        log(QStringLiteral("cannot use %1; streaming only").arg(dir_));
        return;
    }
    // First on the disk queue: every write, eviction and removal asked for
    // later comes after this reading, and its news after the reading's.
    AudioCacheDisk::post(disk_, [root = dir_, self = QPointer<AudioCache>(this)] {
        removeStaleParts(root);
        QSet<QString> found = heldBlobs(root);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, found = std::move(found)]() mutable {
                if (self) self->adoptIndex(std::move(found));
            },
            Qt::QueuedConnection);
    });
}

void AudioCache::adoptIndex(QSet<QString> found) {
    for (const QString& key : std::as_const(droppedEarly_)) found.remove(key);
    droppedEarly_.clear();
    held_.unite(found);
    indexed_ = true;
}

AudioCache::~AudioCache() = default;

QString AudioCache::defaultDirectory() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (base.isEmpty()) return {};
    return base + QStringLiteral("/audio_cache");
}

bool AudioCache::isBlobName(const QString& sha) {
    static const QRegularExpression form(QStringLiteral("^[0-9A-Za-z_-]{8,128}$"));
    return form.match(sha).hasMatch();
}

bool AudioCache::isCacheableSha(const QString& sha) {
    static const QRegularExpression form(QStringLiteral("^[0-9A-Fa-f]{64}$"));
    return form.match(sha).hasMatch();
}

QString AudioCache::serverFolderName(const QString& httpBase) {
    const QUrl url(httpBase);
    QString name = url.scheme() + u'_' + url.host() + u'_' +
                   QString::number(url.port(url.scheme() == QLatin1String("https") ? 443 : 80));
    // One plain name whatever the host looks like (an IPv6 literal, say).
    static const QRegularExpression unsafe(QStringLiteral("[^0-9A-Za-z.-]"));
    name.replace(unsafe, QStringLiteral("_"));
    return name;
}

QUrl AudioCache::blobUrl(const QString& httpBase, const QString& sha) {
    // Dots are encoded as well, so not even "." or ".." is a dot segment.
    const QString segment = QString::fromLatin1(QUrl::toPercentEncoding(sha, {}, "."));
    return restUrl(httpBase, QStringLiteral("/api/blobs/") + segment);
}

std::optional<QString> AudioCache::cachedPath(const QString& sha, const QString& httpBase) {
    if (!usable_ || !isCacheableSha(sha) || !held_.contains(heldKey(sha, httpBase))) return std::nullopt;
    const QString path = folderOf(httpBase) + u'/' + sha;
    // The time stamp is the eviction order; failing to set it costs nothing
    // more than an early eviction. Setting it writes to the disk, which
    // under load can wait for the file system's journal: it goes to the
    // disk queue, ahead of any eviction asked for later.
    AudioCacheDisk::post(disk_, [path, at = QDateTime::currentDateTimeUtc()] {
        // Never made anew: the file may have gone meanwhile.
        QFile file(path);
        if (file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
            file.setFileTime(at, QFileDevice::FileModificationTime);
    });
    return path;
}

void AudioCache::ensureCached(const QStringList& shas, const QString& httpBase) {
    if (!usable_) return;
    QStringList asked;
    for (const QString& sha : shas) {
        if (sha.isEmpty() || !isCacheableSha(sha) || inFlight_.contains(flightKey(sha, httpBase))) continue;
        // Held from here on, so another room change meanwhile asks nothing twice.
        inFlight_.insert(flightKey(sha, httpBase));
        asked.append(sha);
    }
    if (!asked.isEmpty()) fetchMissing(this, asked, httpBase);
}

QCoro::Task<> AudioCache::fetchMissing(QPointer<AudioCache> self, QStringList shas, QString httpBase) {
    // A queue holds hundreds of uploads: which of them are on the disk is
    // asked on the disk queue, never on the interface thread.
    auto missing = std::make_shared<QStringList>();
    auto check = AudioCacheDisk::run(self->disk_, [folder = self->folderOf(httpBase), shas, missing] {
        for (const QString& sha : shas) {
            if (!QFileInfo::exists(folder + u'/' + sha)) missing->append(sha);
        }
        return true;
    });
    co_await check;
    if (!self) co_return;
    // The disk's answer also sets the index right about these blobs: one
    // removed behind the cache's back is no longer named, one put there is.
    for (const QString& sha : shas) {
        if (missing->contains(sha)) {
            self->held_.remove(heldKey(sha, httpBase));
            downloadGated(self, sha, httpBase);
        } else {
            self->held_.insert(heldKey(sha, httpBase));
            self->inFlight_.remove(flightKey(sha, httpBase));
        }
    }
}

void AudioCache::discard(const QString& sha, const QString& httpBase) {
    if (!usable_ || !isCacheableSha(sha)) return;
    log(QStringLiteral("%1 could not be played; dropped").arg(sha));
    held_.remove(heldKey(sha, httpBase));
    if (!indexed_) droppedEarly_.insert(heldKey(sha, httpBase));
    AudioCacheDisk::post(disk_, [path = folderOf(httpBase) + u'/' + sha] { QFile::remove(path); });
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
    self->inFlight_.remove(flightKey(sha, httpBase));
    Q_EMIT self->downloadEnded(sha, stored);
}

QCoro::Task<bool> AudioCache::download(QPointer<AudioCache> self, QString sha, QString httpBase) {
    const std::shared_ptr<AudioCacheDisk> disk = self->disk_;
    auto blob = std::make_shared<BlobFile>();
    blob->folder = self->folderOf(httpBase);
    blob->sha = sha;
    auto sink = std::make_shared<BlobSink>(disk, blob);

    NetRequest request;
    request.method = "GET";
    request.url = blobUrl(httpBase, sha);
    // Written to disk as it comes; a blob larger than the whole cache
    // would only be evicted again.
    request.sink = sink;
    request.maxReplyBytes = self->limits_.maxBytes;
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
        // Queued behind whatever of it is still being written.
        AudioCacheDisk::post(disk, [blob] { blob->discard(); });
        co_return false;
    }
    if (outcome->status != 200 || sink->received() == 0) {
        log(QStringLiteral("%1 not stored (status %2, %3 bytes)")
                .arg(sha)
                .arg(outcome->status)
                .arg(sink->received()));
        auto discarded = AudioCacheDisk::run(disk, [blob] {
            blob->discard();
            return false;
        });
        co_await discarded;
        co_return false;
    }
    auto commit = AudioCacheDisk::run(disk, [blob] { return blob->commit(); });
    const bool stored = co_await commit;
    if (!self) co_return stored;
    if (stored) {
        self->held_.insert(heldKey(sha, httpBase));
        auto evicted = std::make_shared<QStringList>();
        auto eviction =
            AudioCacheDisk::run(disk, [root = self->dir_, maxBytes = self->limits_.maxBytes, evicted] {
                *evicted = evict(root, maxBytes);
                return true;
            });
        co_await eviction;
        if (!self) co_return stored;
        for (const QString& key : std::as_const(*evicted)) self->held_.remove(key);
    }
    co_return stored;
}

}  // namespace korvanta
