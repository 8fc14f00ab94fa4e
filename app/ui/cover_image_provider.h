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

// The decode edge in physical pixels: the first of 80, 160, 320, 640, 1024
// that holds ceil(logical × ratio), else 1024.
int coverDecodeBucket(double logicalSize, double devicePixelRatio);

// Asks the server for a picture `px` wide, for its own cover URLs only.
QString coverUrlWithServerWidth(const QString& url, int px);

QString coverCacheKey(const QString& url, std::optional<int> decodePx);

// The monogram's letters: "?" for a blank title, the first letter of one
// word, the first letters of the first two words; upper-cased.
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

    CoverSource(QString url, std::optional<int> decodePx) : url_(std::move(url)), decodePx_(decodePx) {}

    const QString& url() const { return url_; }  // with the server width when asked for one
    std::optional<int> decodePx() const { return decodePx_; }
    State state() const { return state_; }
    const QImage& image() const { return image_; }

private:
    friend class CoverImageProvider;
    QString url_;
    std::optional<int> decodePx_;
    State state_ = State::idle;
    QImage image_;
    std::vector<std::function<void(const QImage&)>> waiters_;
};

class CoverImageProvider {
public:
    static constexpr std::size_t kCapacity = 4096;

    explicit CoverImageProvider(ArtworkFetcher& fetcher) : fetcher_(fetcher) {}

    // The shared provider of an already resolved URL. A lookup does not make
    // an entry younger: the first inserted leaves first.
    std::shared_ptr<CoverSource> provider(const QString& url, std::optional<int> decodePx = std::nullopt);

    // Calls `done` with the decoded picture, a null image on failure: at once
    // when it is known, else when the one request for it is answered.
    void load(const std::shared_ptr<CoverSource>& source, std::function<void(const QImage&)> done);

    bool contains(const QString& key) const { return cache_.find(key) != nullptr; }
    std::size_t size() const { return cache_.size(); }
    void reset() { cache_.clear(); }

private:
    ArtworkFetcher& fetcher_;
    FifoCache<QString, std::shared_ptr<CoverSource>> cache_{kCapacity};
};

// The picture in `bytes`, fitted within a square of `decodePx` when given.
QImage decodeCover(const QByteArray& bytes, std::optional<int> decodePx);

}  // namespace korvanta
