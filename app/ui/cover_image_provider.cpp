#include "ui/cover_image_provider.h"

#include "ui/artwork_fetcher.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QMetaObject>
#include <QPointer>
#include <QRegularExpression>
#include <QThreadPool>
#include <QUrl>

#include <algorithm>
#include <array>
#include <cmath>

namespace korvanta {

namespace {
// The largest size a cover is drawn at (the largest decode bucket).
constexpr int kLargestCoverPx = 1024;
constexpr int kMaxCoverDecodeMb = 64;
// A cover's declared pixels, the work of decoding it whatever size it is
// decoded to: a 30000 x 30000 picture costs seconds of a core.
constexpr qint64 kMaxCoverPixels = 6000LL * 6000LL;

bool isWebScheme(const QString& scheme) {
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// Covers decode on threads of their own: a screen full of them never holds
// up the audio cache's work on the global pool.
QThreadPool& coverDecodePool() {
    static QThreadPool* pool = [] {
        auto* created = new QThreadPool(QCoreApplication::instance());
        created->setMaxThreadCount(2);
        created->setObjectName(QStringLiteral("cover-decode"));
        return created;
    }();
    return *pool;
}
}  // namespace

std::optional<QString> resolveCoverUrl(const std::optional<QString>& url, const QString& httpBase) {
    if (!url || url->isEmpty()) return std::nullopt;
    if (url->startsWith(QLatin1String("http://")) || url->startsWith(QLatin1String("https://"))) return *url;
    // Another scheme (a local file, data, a resource) is nothing to fetch.
    if (!QUrl(*url).scheme().isEmpty()) return std::nullopt;
    if (httpBase.isEmpty()) return std::nullopt;
    return httpBase + *url;
}

QString allowedImageSource(const QString& url) {
    return isWebScheme(QUrl(url).scheme().toLower()) ? url : QString();
}

int coverDecodeBucket(double logicalSize, double devicePixelRatio) {
    static constexpr std::array<int, 5> kBuckets{80, 160, 320, 640, 1024};
    const double wanted = std::ceil(logicalSize * devicePixelRatio);
    for (int bucket : kBuckets) {
        if (bucket >= wanted) return bucket;
    }
    return kBuckets.back();
}

QString coverUrlWithServerWidth(const QString& url, int px) {
    if (!url.contains(QLatin1String("/api/blobs/")) || !url.contains(QLatin1String("/cover"))) return url;
    return url + (url.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) +
           QStringLiteral("w=") + QString::number(px);
}

QString coverCacheKey(const QString& url, std::optional<int> decodePx) {
    return decodePx ? url + QLatin1Char('@') + QString::number(*decodePx) : url;
}

QString coverInitials(const QString& title) {
    static const QRegularExpression kBlanks(QStringLiteral("\\s+"));
    // Walked by code point, so a letter outside the basic plane is taken
    // whole; brackets, quotes and symbols never stand for a word.
    auto initial = [](const QString& word) -> QString {
        for (const char32_t c : word.toUcs4())
            if (QChar::isLetterOrNumber(c)) return QString::fromUcs4(&c, 1).toUpper();
        return {};
    };
    QString initials;
    int taken = 0;
    for (const QString& word : title.split(kBlanks, Qt::SkipEmptyParts)) {
        const QString letter = initial(word);
        if (letter.isEmpty()) continue;
        initials += letter;
        if (++taken == 2) break;
    }
    return initials.isEmpty() ? QStringLiteral("?") : initials;
}

std::vector<MosaicCell> folderMosaicCells(int coverCount) {
    switch (coverCount) {
        case 0:
            return {};
        case 1:
            return {{0, 0, 1, 1}};
        case 2:
            return {{0, 0, 1, 0.5}, {0, 0.5, 1, 0.5}};
        case 3:
            return {{0, 0, 1, 0.5}, {0, 0.5, 0.5, 0.5}, {0.5, 0.5, 0.5, 0.5}};
        default:
            return {{0, 0, 0.5, 0.5}, {0.5, 0, 0.5, 0.5}, {0, 0.5, 0.5, 0.5}, {0.5, 0.5, 0.5, 0.5}};
    }
}

QImage decodeCover(const QByteArray& bytes, std::optional<int> decodePx) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // A picture that claims a huge size is refused before it is decoded.
    reader.setAllocationLimit(kMaxCoverDecodeMb);
    const int fit = decodePx && *decodePx > 0 ? std::min(*decodePx, kLargestCoverPx) : kLargestCoverPx;
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > kMaxCoverPixels) return QImage();
    if (size.isValid() && (size.width() > fit || size.height() > fit)) {
        reader.setScaledSize(size.scaled(fit, fit, Qt::KeepAspectRatio));
    }
    // Handed over in a form the painter draws straight from: a picture
    // with unpremultiplied alpha (a PNG's) or in a palette would be
    // converted on the interface's thread each time it is drawn.
    QImage image = reader.read();
    const QImage::Format fast = image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (!image.isNull() && image.format() != fast) image.convertTo(fast);
    return image;
}

void CoverImageProvider::dropOldest() {
    const QString* key = cache_.oldest();
    if (!key) return;
    const QString oldest = *key;
    if (const auto* source = cache_.find(oldest)) {
        bytes_ -= (*source)->countedBytes_;
        (*source)->countedBytes_ = 0;
    }
    cache_.remove(oldest);
}

void CoverImageProvider::account(const std::shared_ptr<CoverSource>& source) {
    // Only a picture the cache still holds counts; one dropped meanwhile
    // lives only as long as whoever shows it.
    const auto* held = cache_.find(source->key_);
    if (!held || *held != source || source->image_.isNull()) return;
    source->countedBytes_ = static_cast<std::size_t>(source->image_.sizeInBytes());
    bytes_ += source->countedBytes_;
    while (bytes_ > maxBytes_ && cache_.size() > 1) dropOldest();
}

std::shared_ptr<CoverSource> CoverImageProvider::provider(const QString& url, std::optional<int> decodePx) {
    const QString key = coverCacheKey(url, decodePx);
    if (const auto* found = cache_.find(key)) return *found;
    auto source = std::make_shared<CoverSource>(decodePx ? coverUrlWithServerWidth(url, *decodePx) : url,
                                                decodePx, key);
    if (cache_.size() >= cache_.capacity()) dropOldest();
    cache_.put(key, source);
    return source;
}

void CoverImageProvider::load(const std::shared_ptr<CoverSource>& source,
                              std::function<void(const QImage&)> done) {
    switch (source->state_) {
        case CoverSource::State::ready:
            done(source->image_);
            return;
        case CoverSource::State::failed:
            done(QImage());
            return;
        case CoverSource::State::loading:
            source->waiters_.push_back(std::move(done));
            return;
        case CoverSource::State::idle:
            break;
    }
    source->state_ = CoverSource::State::loading;
    source->waiters_.push_back(std::move(done));
    // The source outlives its request even when the cache drops it meanwhile.
    fetcher_.get(QUrl(source->url_), 0,
                 [this, alive = std::weak_ptr<const bool>(alive_), source](std::optional<NetReply> reply) {
                     const auto finish = [this, alive, source](const QImage& image) {
                         source->state_ =
                             image.isNull() ? CoverSource::State::failed : CoverSource::State::ready;
                         source->image_ = image;
                         if (!alive.expired()) account(source);
                         const auto waiters = std::exchange(source->waiters_, {});
                         for (const auto& waiter : waiters) waiter(image);
                     };
                     if (!reply || reply->status != 200) {
                         finish(QImage());
                         return;
                     }
                     // A cover takes milliseconds to decode and a line of a
                     // grid brings several at once: decoded on a worker, the
                     // picture comes back to the interface thread to be kept
                     // and shown.
                     const QPointer<QCoreApplication> home = QCoreApplication::instance();
                     if (!home) {
                         finish(decodeCover(reply->body, source->decodePx_));
                         return;
                     }
                     coverDecodePool().start(
                         [home, finish, bytes = reply->body, decodePx = source->decodePx_] {
                             QImage image = decodeCover(bytes, decodePx);
                             if (home)
                                 QMetaObject::invokeMethod(
                                     home.data(), [finish, image = std::move(image)] { finish(image); },
                                     Qt::QueuedConnection);
                         });
                 });
}

}  // namespace korvanta
