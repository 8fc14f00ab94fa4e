#include "ui/ambient_tint.h"

#include "ui/artwork_services.h"
#include "ui/cover_image_provider.h"

#include <QImage>
#include <QQmlEngine>

#include <algorithm>
#include <array>
#include <cmath>

namespace korvanta {

namespace {

// Hue in degrees from the channels (0 to 1) and their spread.
double hueOf(double r, double g, double b, double max, double delta) {
    if (delta == 0) return 0;
    double hue;
    if (max == r) {
        hue = 60 * std::fmod((g - b) / delta, 6.0);
    } else if (max == g) {
        hue = 60 * ((b - r) / delta + 2);
    } else {
        hue = 60 * ((r - g) / delta + 4);
    }
    return hue < 0 ? hue + 360 : hue;
}

int channel(double unit) {
    return static_cast<int>(std::clamp<long>(std::lround(unit * 255.0), 0, 255));
}

}  // namespace

Hsv toHsv(double r, double g, double b) {
    r /= 255.0;
    g /= 255.0;
    b /= 255.0;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    const double delta = max - min;
    return Hsv{hueOf(r, g, b, max, delta), max == 0 ? 0 : delta / max, max};
}

Hsl toHsl(double r, double g, double b) {
    r /= 255.0;
    g /= 255.0;
    b /= 255.0;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    const double delta = max - min;
    const double l = (max + min) / 2;
    const double s = l == 1.0 || delta == 0 ? 0 : delta / (1 - std::abs(2 * l - 1));
    return Hsl{hueOf(r, g, b, max, delta), std::clamp(s, 0.0, 1.0), l};
}

RgbColor fromHsl(const Hsl& hsl) {
    const double c = (1 - std::abs(2 * hsl.l - 1)) * hsl.s;
    const double hp = hsl.h / 60.0;
    const double x = c * (1 - std::abs(std::fmod(hp, 2.0) - 1));
    double r = 0, g = 0, b = 0;
    if (hp < 1) {
        r = c, g = x;
    } else if (hp < 2) {
        r = x, g = c;
    } else if (hp < 3) {
        g = c, b = x;
    } else if (hp < 4) {
        g = x, b = c;
    } else if (hp < 5) {
        r = x, b = c;
    } else {
        r = c, b = x;
    }
    const double m = hsl.l - c / 2;
    return RgbColor{channel(r + m), channel(g + m), channel(b + m)};
}

std::optional<RgbColor> dominantColorfulColor(const std::uint8_t* rgba, std::size_t length) {
    struct Bin {
        int count = 0;
        double r = 0, g = 0, b = 0;
    };
    std::array<Bin, 24> bins{};
    int opaque = 0;
    int colourful = 0;
    for (std::size_t i = 0; i + 4 <= length; i += 4) {
        if (rgba[i + 3] < 128) continue;
        ++opaque;
        const double r = rgba[i], g = rgba[i + 1], b = rgba[i + 2];
        const Hsv hsv = toHsv(r, g, b);
        if (hsv.v < 0.12 || hsv.v > 0.97 || hsv.s < 0.18) continue;
        int bin = static_cast<int>(std::floor(hsv.h / 360.0 * 24)) % 24;
        if (bin < 0) bin += 24;
        const double w = hsv.s * hsv.v;
        bins[bin].count += 1;
        bins[bin].r += r * w;
        bins[bin].g += g * w;
        bins[bin].b += b * w;
        ++colourful;
    }
    if (opaque == 0 || colourful < 0.04 * opaque) return std::nullopt;
    std::size_t best = 0;
    for (std::size_t i = 1; i < bins.size(); ++i) {
        if (bins[i].count > bins[best].count) best = i;
    }
    const Bin& bin = bins[best];
    auto average = [&](double sum) {
        return static_cast<double>(std::clamp<long>(std::lround(sum / bin.count), 0, 255));
    };
    Hsl hsl = toHsl(average(bin.r), average(bin.g), average(bin.b));
    hsl.s = std::clamp(hsl.s, 0.32, 0.62);
    hsl.l = std::clamp(hsl.l, 0.34, 0.50);
    return fromHsl(hsl);
}

std::optional<Tint> AmbientTintService::cached(const QString& url) const {
    if (const auto* found = cache_.find(url)) return *found;
    return std::nullopt;
}

void AmbientTintService::request(const QString& url, std::function<void(Tint)> done) {
    if (const auto* found = cache_.find(url)) {
        done(*found);
        return;
    }
    auto [it, started] = inflight_.try_emplace(url);
    it->second.push_back(std::move(done));
    if (!started) return;
    // The bare URL: the tint shares the undecoded provider, no width asked.
    covers_.load(covers_.provider(url), [this, alive = std::weak_ptr<int>(alive_), url](const QImage& image) {
        if (alive.expired()) return;
        Tint tint;
        if (!image.isNull()) {
            const QImage small =
                image.scaled(kSamplePx, kSamplePx, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                    .convertToFormat(QImage::Format_RGBA8888);
            // Rows may be padded; read them one by one.
            std::vector<std::uint8_t> bytes;
            bytes.reserve(static_cast<std::size_t>(small.width() * small.height() * 4));
            for (int y = 0; y < small.height(); ++y) {
                const auto* line = small.constScanLine(y);
                bytes.insert(bytes.end(), line, line + small.width() * 4);
            }
            tint = dominantColorfulColor(bytes.data(), bytes.size());
        }
        cache_.put(url, tint);
        const auto waiting = inflight_.extract(url);
        if (waiting.empty()) return;
        for (const auto& callback : waiting.mapped()) callback(tint);
    });
}

void AmbientTint::setService(AmbientTintService* service) {
    service_ = service;
    complete_ = true;
    refresh();
}

void AmbientTint::setCoverUrl(const QString& url) {
    if (url == coverUrl_) return;
    coverUrl_ = url;
    Q_EMIT inputChanged();
    refresh();
}

void AmbientTint::setHttpBase(const QString& base) {
    if (base == httpBase_) return;
    httpBase_ = base;
    Q_EMIT inputChanged();
    refresh();
}

void AmbientTint::componentComplete() {
    complete_ = true;
    if (!service_) {
        // Refreshed when the root view hands the engine its services.
        QQmlEngine* engine = qmlEngine(this);
        artwork_ = engine ? Artwork::forEngine(*engine) : nullptr;
        if (artwork_) connect(artwork_, &Artwork::servicesChanged, this, &AmbientTint::refresh);
    }
    refresh();
}

AmbientTintService* AmbientTint::service() const {
    if (service_) return service_;
    ArtworkServices* services = artwork_ ? artwork_->services() : nullptr;
    return services ? &services->tints() : nullptr;
}

void AmbientTint::refresh() {
    if (!complete_) return;
    AmbientTintService* tints = service();
    const std::optional<QString> resolved = resolveCoverUrl(coverUrl_, httpBase_);
    awaited_ = resolved;
    const std::uint64_t generation = ++generation_;
    if (!resolved || !tints) {
        show(std::nullopt);
        return;
    }
    if (const auto cached = tints->cached(*resolved)) {
        show(*cached);
        return;
    }
    // The current tint stays until this one arrives.
    QPointer<AmbientTint> self(this);
    tints->request(*resolved, [self, generation](Tint tint) {
        if (!self || self->generation_ != generation) return;
        self->show(tint);
    });
}

void AmbientTint::show(const Tint& tint) {
    if (tint == tint_) return;
    tint_ = tint;
    Q_EMIT tintChanged();
}

}  // namespace korvanta
