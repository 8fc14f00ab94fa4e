#pragma once

#include "audio/player_seams.h"
#include "platform/clock.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstdint>
#include <memory>
#include <optional>

namespace korvanta {

class HttpTransport;
struct AudioCacheDisk;

// The audio of uploaded tracks on this machine's disk, one file per blob
// named by its content hash, so a queued upload starts from a local file
// instead of a stream. Each server has a folder of its own: a blob of one
// server is never played for another. Downloads run in the background, at
// most a few at a time, straight to disk; a blob is kept only when its
// SHA-256 is the name it was asked for. The folder is trimmed to a size
// limit by last use (a file's modification time, refreshed on every
// lookup). Writing, hashing, renaming, eviction and the removal of ".part"
// files a crash left behind run on a worker, one after another.
//
// Which blobs are here is known in memory: the worker reads the folder once
// at start, and the cache's own downloads, evictions and drops keep it, so a
// lookup (asked on the interface thread as a file starts to load) never
// waits for the disk. Until the folder has been read nothing counts as
// here. A file removed behind the cache's back is still named until the
// player fails to open it (it then drops it and streams) or the next check
// of the disk for downloads misses it.
class AudioCache final : public QObject, public BlobCache {
    Q_OBJECT
public:
    struct Limits {
        std::int64_t maxBytes = 2LL * 1024 * 1024 * 1024;
        int maxDownloads = 3;
        // How often a waiting download looks for a free slot.
        std::int64_t gatePollMs = 120;
        // The whole download, not just silence: a server trickling bytes
        // must not hold a slot for ever. At the deadline the GET is aborted
        // and the blob is free to be asked for again.
        std::int64_t downloadDeadlineMs = 60'000;
    };

    // Creates `directory` (with its parents) when missing. A folder that
    // cannot be made leaves the cache empty: lookups find nothing and
    // nothing is fetched, so the player streams.
    AudioCache(QString directory, HttpTransport& http, Clock& clock, Limits limits,
               QObject* parent = nullptr);
    AudioCache(QString directory, HttpTransport& http, Clock& clock, QObject* parent = nullptr)
        : AudioCache(std::move(directory), http, clock, Limits{}, parent) {}
    ~AudioCache() override;

    // The per-user local data folder plus "/audio_cache".
    static QString defaultDirectory();

    // A blob name that is one plain path segment, safe in a URL; a member's
    // library is outside input.
    static bool isBlobName(const QString& sha);
    // Only SHA-256 names (64 hex digits) are cached: anything else cannot be
    // checked against its content, and a member's library is outside input
    // ("../x" would land outside the folder). Others are streamed.
    static bool isCacheableSha(const QString& sha);
    // The folder of one server's blobs, named after its HTTP base.
    static QString serverFolderName(const QString& httpBase);
    // The stream URL of a blob under the server's HTTP base; any sha is one
    // encoded path segment.
    static QUrl blobUrl(const QString& httpBase, const QString& sha);

    bool usable() const { return usable_; }
    const QString& directory() const { return dir_; }

    // The cached file's path after marking it as just used; absent when the
    // blob of this server is not (completely) here. Never reads the disk.
    std::optional<QString> cachedPath(const QString& sha, const QString& httpBase) override;
    // Starts a download for each missing blob (each at most once at a time)
    // and returns; which are missing is found on the disk worker, and the
    // downloads go on in the background.
    void ensureCached(const QStringList& shas, const QString& httpBase) override;
    // Drops a cached file the player could not open; the blob is fetched
    // again on the next ensureCached that names it.
    void discard(const QString& sha, const QString& httpBase) override;

    int activeDownloads() const { return active_; }
    bool isInFlight(const QString& sha, const QString& httpBase) const {
        return inFlight_.contains(flightKey(sha, httpBase));
    }

Q_SIGNALS:
    // A download ended; `stored` tells whether the file is now cached.
    void downloadEnded(const QString& sha, bool stored);

private:
    // Downloads those of `shas` (held in flight) that the disk does not have.
    static QCoro::Task<> fetchMissing(QPointer<AudioCache> self, QStringList shas, QString httpBase);
    static QCoro::Task<> downloadGated(QPointer<AudioCache> self, QString sha, QString httpBase);
    static QCoro::Task<bool> download(QPointer<AudioCache> self, QString sha, QString httpBase);
    QString folderOf(const QString& httpBase) const { return dir_ + u'/' + serverFolderName(httpBase); }
    // A blob's name in the index: its server's folder and its own.
    static QString heldKey(const QString& sha, const QString& httpBase) {
        return serverFolderName(httpBase) + u'/' + sha;
    }
    void adoptIndex(QSet<QString> found);
    // In-flight entries are per server: the same blob of two servers is two downloads.
    static QString flightKey(const QString& sha, const QString& httpBase) { return httpBase + u'|' + sha; }

    std::shared_ptr<AudioCacheDisk> disk_;
    QString dir_;
    HttpTransport& http_;
    Clock& clock_;
    Limits limits_;
    bool usable_ = false;
    QSet<QString> inFlight_;
    // The blobs here, by heldKey(); read from the folder once, then kept.
    QSet<QString> held_;
    bool indexed_ = false;
    // Dropped before the folder's reading came in, which may still name them.
    QSet<QString> droppedEarly_;
    int active_ = 0;
};

}  // namespace korvanta
