#include "ui/waveform.h"

#include "services/http/http_transport.h"
#include "ui/artwork_fetcher.h"
#include "ui/artwork_services.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QPainter>
#include <QQmlEngine>
#include <QStyleHints>

#include <algorithm>
#include <cmath>

namespace korvanta {

namespace {
constexpr double kBarStep = 3.5;
}

Peaks parsePeaks(const NetReply& reply) {
    if (reply.status != 200) return std::nullopt;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(reply.body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    const QJsonValue list = doc.object().value(QStringLiteral("peaks"));
    if (!list.isArray()) return std::nullopt;
    std::vector<double> peaks;
    for (const QJsonValue& element : list.toArray()) {
        if (!element.isDouble()) continue;
        const double value = element.toDouble() / 100.0;
        if (std::isnan(value)) continue;
        peaks.push_back(std::clamp(value, 0.0, 1.0));
    }
    if (peaks.empty()) return std::nullopt;
    return peaks;
}

int waveformBarCount(double width) {
    if (!(width > 0)) return 1;
    return std::max(1, static_cast<int>(std::floor(width / kBarStep)));
}

std::vector<double> waveformBarValues(const std::vector<double>& peaks, int barCount) {
    std::vector<double> bars;
    if (peaks.empty() || barCount <= 0) return bars;
    const auto count = static_cast<long long>(peaks.size());
    const long long n = barCount;
    bars.reserve(static_cast<std::size_t>(n));
    for (long long i = 0; i < n; ++i) {
        const long long start = i * count / n;
        const long long end = std::min(count, std::max(start + 1, ((i + 1) * count + n - 1) / n));
        double value = 0;
        for (long long k = start; k < end; ++k) value = std::max(value, peaks[static_cast<std::size_t>(k)]);
        bars.push_back(value);
    }
    return bars;
}

double waveformFractionAt(double x, double width) {
    if (!(width > 0)) return 0;
    return std::clamp(x / width, 0.0, 1.0);
}

Peaks WaveformPeaksService::cached(const QString& url) const {
    if (const auto* found = cache_.find(url)) return *found;
    return std::nullopt;
}

void WaveformPeaksService::fetch(const QString& url, std::function<void(const Peaks&)> done) {
    if (const auto* found = cache_.find(url)) {
        done(*found);
        return;
    }
    auto [it, started] = inflight_.try_emplace(url);
    it->second.push_back(std::move(done));
    if (!started) return;
    fetcher_.get(QUrl(url), totalLimitMs_,
                 [this, alive = std::weak_ptr<int>(alive_), url](std::optional<NetReply> reply) {
                     if (alive.expired()) return;
                     const Peaks peaks = reply ? parsePeaks(*reply) : std::nullopt;
                     cache_.put(url, peaks);
                     auto waiting = inflight_.extract(url);
                     if (waiting.empty()) return;
                     for (const auto& callback : waiting.mapped()) callback(peaks);
                 });
}

void WaveformPeaks::setService(WaveformPeaksService* service) {
    service_ = service;
    complete_ = true;
    refresh();
}

void WaveformPeaks::setUrl(const QString& url) {
    if (url == url_) return;
    url_ = url;
    Q_EMIT urlChanged();
    refresh();
}

void WaveformPeaks::componentComplete() {
    complete_ = true;
    if (!service_) {
        // Refreshed when the root view hands the engine its services.
        QQmlEngine* engine = qmlEngine(this);
        artwork_ = engine ? Artwork::forEngine(*engine) : nullptr;
        if (artwork_) connect(artwork_, &Artwork::servicesChanged, this, &WaveformPeaks::refresh);
    }
    refresh();
}

WaveformPeaksService* WaveformPeaks::service() const {
    if (service_) return service_;
    ArtworkServices* services = artwork_ ? artwork_->services() : nullptr;
    return services ? &services->peaks() : nullptr;
}

void WaveformPeaks::refresh() {
    if (!complete_) return;
    WaveformPeaksService* peaks = service();
    const std::uint64_t generation = ++generation_;
    if (url_.isEmpty() || !peaks) {
        show(false, std::nullopt);
        return;
    }
    if (peaks->isCached(url_)) {
        show(true, peaks->cached(url_));
        return;
    }
    show(false, std::nullopt);
    QPointer<WaveformPeaks> self(this);
    peaks->fetch(url_, [self, generation](const Peaks& result) {
        if (!self || self->generation_ != generation) return;
        self->show(true, result);
    });
}

void WaveformPeaks::show(bool ready, const Peaks& peaks) {
    QList<qreal> list;
    if (peaks) list = QList<qreal>(peaks->begin(), peaks->end());
    if (ready == ready_ && list == peaks_) return;
    ready_ = ready;
    peaks_ = std::move(list);
    Q_EMIT peaksChanged();
}

WaveformScrub::WaveformScrub(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAcceptedMouseButtons(Qt::LeftButton);
    setAntialiasing(true);
}

void WaveformScrub::setPeaks(const QList<qreal>& peaks) {
    if (peaks == peaks_) return;
    peaks_ = peaks;
    Q_EMIT peaksChanged();
    update();
}

void WaveformScrub::setProgress(qreal progress) {
    if (progress == progress_) return;
    // Most moves of the position leave every bar's colour as it was.
    const bool redraw = playedBars(progress) != playedBars(progress_);
    progress_ = progress;
    Q_EMIT progressChanged();
    if (redraw) update();
}

int WaveformScrub::playedBars(qreal progress) const {
    const int n = barCount();
    return static_cast<int>(std::clamp(std::ceil(progress * n), 0.0, static_cast<double>(n)));
}

void WaveformScrub::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    const int before = waveformBarCount(oldGeometry.width());
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (waveformBarCount(newGeometry.width()) != before) Q_EMIT barCountChanged();
}

void WaveformScrub::setInteractive(bool interactive) {
    if (interactive == interactive_) return;
    interactive_ = interactive;
    if (!interactive_) {
        pressed_ = false;
        dragging_ = false;
    }
    Q_EMIT interactiveChanged();
}

void WaveformScrub::setPlayedColor(const QColor& color) {
    if (color == playedColor_) return;
    playedColor_ = color;
    Q_EMIT colorsChanged();
    update();
}

void WaveformScrub::setOtherColor(const QColor& color) {
    if (color == otherColor_) return;
    otherColor_ = color;
    Q_EMIT colorsChanged();
    update();
}

void WaveformScrub::paint(QPainter* painter) {
    const double w = width();
    const double h = height();
    if (peaks_.isEmpty() || !(w > 0) || !(h > 0)) return;
    const int n = waveformBarCount(w);
    const std::vector<double> bars = waveformBarValues(std::vector<double>(peaks_.begin(), peaks_.end()), n);
    painter->setRenderHint(QPainter::Antialiasing);
    QPen played(playedColor_, 2, Qt::SolidLine, Qt::RoundCap);
    QPen other(otherColor_, 2, Qt::SolidLine, Qt::RoundCap);
    const double centre = h / 2;
    for (int i = 0; i < n; ++i) {
        const double barHeight = std::max(2.0, bars[static_cast<std::size_t>(i)] * (h - 2));
        const double x = i * kBarStep + 1;
        painter->setPen(i < progress_ * n ? played : other);
        // The round caps add a pixel at each end.
        const double half = std::max(0.0, barHeight / 2 - 1);
        painter->drawLine(QPointF(x, centre - half), QPointF(x, centre + half));
    }
}

void WaveformScrub::mousePressEvent(QMouseEvent* event) {
    if (!interactive_) {
        event->ignore();
        return;
    }
    pressed_ = true;
    dragging_ = false;
    pressX_ = event->position().x();
    event->accept();
}

void WaveformScrub::mouseMoveEvent(QMouseEvent* event) {
    if (!pressed_) return;
    const qreal x = event->position().x();
    if (!dragging_ && std::abs(x - pressX_) < QGuiApplication::styleHints()->startDragDistance()) return;
    dragging_ = true;
    setKeepMouseGrab(true);
    dragFraction_ = waveformFractionAt(x, width());
    Q_EMIT scrubbed(dragFraction_);
}

void WaveformScrub::mouseReleaseEvent(QMouseEvent* event) {
    if (!pressed_) return;
    pressed_ = false;
    setKeepMouseGrab(false);
    if (dragging_) {
        dragging_ = false;
        Q_EMIT seekRequested(dragFraction_);
        return;
    }
    Q_EMIT seekRequested(waveformFractionAt(event->position().x(), width()));
}

void WaveformScrub::mouseUngrabEvent() {
    // A cancelled drag lets go where it last was.
    if (pressed_ && dragging_) Q_EMIT seekRequested(dragFraction_);
    pressed_ = false;
    dragging_ = false;
}

}  // namespace korvanta
