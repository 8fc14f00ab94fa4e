#pragma once

// The tint taken from a cover: the dominant colourful hue of a small copy of
// the picture, softened into a range that reads well behind text. Colour
// maths is done in doubles; QColor's integer HSV/HSL would round the
// thresholds away.

#include "core/fifo_cache.h"

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace korvanta {

class CoverImageProvider;

struct RgbColor {
    int r = 0;
    int g = 0;
    int b = 0;
    bool operator==(const RgbColor&) const = default;
};

struct Hsv {
    double h = 0;  // degrees, 0 to 360
    double s = 0;  // 0 to 1
    double v = 0;  // 0 to 1
};
struct Hsl {
    double h = 0;
    double s = 0;
    double l = 0;
};
Hsv toHsv(double r, double g, double b);  // channels 0 to 255
Hsl toHsl(double r, double g, double b);
RgbColor fromHsl(const Hsl& hsl);

// RGBA bytes, 8 bits per channel, row after row; trailing bytes that make
// no whole pixel are ignored. Nothing when too little of it is colourful.
std::optional<RgbColor> dominantColorfulColor(const std::uint8_t* rgba, std::size_t length);

using Tint = std::optional<RgbColor>;

// One extraction per resolved cover URL at a time, results (also "none")
// kept for the 256 covers asked for first.
class AmbientTintService {
public:
    static constexpr std::size_t kCapacity = 256;
    static constexpr int kSamplePx = 48;

    explicit AmbientTintService(CoverImageProvider& covers) : covers_(covers) {}

    bool isCached(const QString& url) const { return cache_.find(url) != nullptr; }
    std::optional<Tint> cached(const QString& url) const;
    // `done` runs at once for a cached URL, else when the extraction ends.
    void request(const QString& url, std::function<void(Tint)> done);
    void reset() { cache_.clear(); }

private:
    CoverImageProvider& covers_;
    FifoCache<QString, Tint> cache_{kCapacity};
    std::unordered_map<QString, std::vector<std::function<void(Tint)>>> inflight_;
    // A fetch may answer after the service is gone.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

class Artwork;

// The tint for one cover, for a view to blend over its surface: `hasTint`
// false means none (the view uses its primary colour). A result for a cover
// no longer shown is dropped, so switching covers quickly ends on the tint
// of the last one.
class AmbientTint : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString coverUrl READ coverUrl WRITE setCoverUrl NOTIFY inputChanged)
    Q_PROPERTY(QString httpBase READ httpBase WRITE setHttpBase NOTIFY inputChanged)
    Q_PROPERTY(bool hasTint READ hasTint NOTIFY tintChanged)
    Q_PROPERTY(QColor tint READ tint NOTIFY tintChanged)

public:
    explicit AmbientTint(QObject* parent = nullptr) : QObject(parent) {}

    // Tests and C++ owners hand the service; in QML it is the one of the
    // engine's `Artwork` services.
    void setService(AmbientTintService* service);

    QString coverUrl() const { return coverUrl_; }
    void setCoverUrl(const QString& url);
    QString httpBase() const { return httpBase_; }
    void setHttpBase(const QString& base);
    bool hasTint() const { return tint_.has_value(); }
    QColor tint() const { return tint_ ? QColor(tint_->r, tint_->g, tint_->b) : QColor(); }
    const Tint& value() const { return tint_; }

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void inputChanged();
    void tintChanged();

private:
    void refresh();
    void show(const Tint& tint);

    AmbientTintService* service() const;

    AmbientTintService* service_ = nullptr;
    QPointer<Artwork> artwork_;
    bool complete_ = false;
    QString coverUrl_;
    QString httpBase_;
    std::optional<QString> awaited_;
    std::uint64_t generation_ = 0;
    Tint tint_;
};

}  // namespace korvanta
