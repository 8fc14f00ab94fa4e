#pragma once

// Covers: where a cover URL points, the decode size it is shown at, and one
// shared provider per URL and size, so a cover shown in many places is
// fetched and decoded once.

#include "core/fifo_cache.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace korvanta {

class ArtworkFetcher;

// The URL to load: absolute URLs as they are, server-relative ones after
// the base; nothing without a URL, or for a relative one without a base.
std::optional<QString> resolveCoverUrl(const std::optional<QString>& url, const QString& httpBase);

// A picture address from outside (a server, a linked service) that the
// covers may load: http(s) only. Anything else (a local file, data, a
// resource or a custom scheme) gives the empty text.
QString allowedImageSource(const QString& url);

// The decode edge in physical pixels: the first of 80, 160, 320, 640, 1024
// that holds ceil(logical × ratio), else 1024.
int coverDecodeBucket(double logicalSize, double devicePixelRatio);

// Asks the server for a picture `px` wide, for its own cover URLs only.
QString coverUrlWithServerWidth(const QString& url, int px);

QString coverCacheKey(const QString& url, std::optional<int> decodePx);

// The monogram's letters: the first letter or digit of each of the first two
// words that hold one, upper-cased; "?" when no word does.
QString coverInitials(const QString& title);

// Where the cells of a folder's mosaic go, as fractions of its square: one
// fills it, two stack, three put the first on top and two below, four or
// more show the first four two by two.
struct MosaicCell {
    double x, y, width, height;
    bool operator==(const MosaicCell&) const = default;
};
std::vector<MosaicCell> folderMosaicCells(int coverCount);

// One cover at one decode size. It is fetched once; its picture (or its
// failure) stays while the provider stays in the cache.
class CoverSource {
public:
    enum class State { idle, loading, ready, failed };

    CoverSource(QString url, std::optional<int> decodePx, QString key = {})
        : url_(std::move(url)), decodePx_(decodePx), key_(std::move(key)) {}

    const QString& url() const { return url_; }  // with the server width when asked for one
    std::optional<int> decodePx() const { return decodePx_; }
    State state() const { return state_; }
    const QImage& image() const { return image_; }

private:
    friend class CoverImageProvider;
    QString url_;
    std::optional<int> decodePx_;
    QString key_;
    State state_ = State::idle;
    std::size_t countedBytes_ = 0;  // of the provider's budget
    QImage image_;
    std::vector<std::function<void(const QImage&)>> waiters_;
};

class CoverImageProvider {
public:
    static constexpr std::size_t kCapacity = 4096;
    // The decoded pictures kept, in all: a server (or a member's library)
    // full of huge covers must not fill the memory.
    static constexpr std::size_t kMaxBytes = 256 * 1024 * 1024;

    explicit CoverImageProvider(ArtworkFetcher& fetcher, std::size_t maxBytes = kMaxBytes)
        : fetcher_(fetcher), maxBytes_(maxBytes) {}

    // The shared provider of an already resolved URL. A lookup does not make
    // an entry younger: the first inserted leaves first.
    std::shared_ptr<CoverSource> provider(const QString& url, std::optional<int> decodePx = std::nullopt);

    // Calls `done` with the decoded picture, a null image on failure: at once
    // when it is known, else when the one request for it is answered and its
    // picture decoded (on a worker thread; `done` runs on the caller's).
    void load(const std::shared_ptr<CoverSource>& source, std::function<void(const QImage&)> done);

    bool contains(const QString& key) const { return cache_.find(key) != nullptr; }
    std::size_t size() const { return cache_.size(); }
    // The bytes of the decoded pictures the cache holds.
    std::size_t bytes() const { return bytes_; }
    void reset() {
        cache_.clear();
        bytes_ = 0;
    }

private:
    void dropOldest();
    void account(const std::shared_ptr<CoverSource>& source);

    ArtworkFetcher& fetcher_;
    std::size_t maxBytes_;
    std::size_t bytes_ = 0;
    FifoCache<QString, std::shared_ptr<CoverSource>> cache_{kCapacity};
    // The fetch's answer may come after the provider is gone.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

// The picture in `bytes`, fitted within a square of `decodePx` when given,
// and never larger than the largest size a cover is drawn at. A picture
// that declares more pixels than a cover needs is refused unread.
QImage decodeCover(const QByteArray& bytes, std::optional<int> decodePx);

}  // namespace korvanta
