#pragma once

// Waveform peaks of an upload (a coarse loudness profile the server offers)
// and the strip that draws them and lets the user seek.

#include "core/fifo_cache.h"

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QList>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickPaintedItem>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace korvanta {

class ArtworkFetcher;
class Artwork;
struct NetReply;

using Peaks = std::optional<std::vector<double>>;

// A reply's peaks: status 200, a JSON object whose "peaks" is a list; each
// number / 100 limited to 0 to 1, other elements skipped. Nothing for
// anything else or an empty result.
Peaks parsePeaks(const NetReply& reply);

// One bar every 3.5 px, at least one.
int waveformBarCount(double width);
// Each bar's value: the largest peak of its slice of the list.
std::vector<double> waveformBarValues(const std::vector<double>& peaks, int barCount);
// The position's fraction of the width, 0 to 1; 0 for a width that is not
// positive.
double waveformFractionAt(double x, double width);

// Fetches once per URL at a time; results, failures included, are kept for
// the 128 URLs asked for first, so a URL that gave nothing is not asked
// again.
class WaveformPeaksService {
public:
    static constexpr std::size_t kCapacity = 128;
    static constexpr std::int64_t kTotalLimitMs = 25'000;

    explicit WaveformPeaksService(ArtworkFetcher& fetcher, std::int64_t totalLimitMs = kTotalLimitMs)
        : fetcher_(fetcher), totalLimitMs_(totalLimitMs) {}

    bool isCached(const QString& url) const { return cache_.find(url) != nullptr; }
    Peaks cached(const QString& url) const;
    void fetch(const QString& url, std::function<void(const Peaks&)> done);
    void reset() { cache_.clear(); }

private:
    ArtworkFetcher& fetcher_;
    std::int64_t totalLimitMs_;
    FifoCache<QString, Peaks> cache_{kCapacity};
    std::unordered_map<QString, std::vector<std::function<void(const Peaks&)>>> inflight_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// The peaks of one URL for a view: `ready` once they are at hand (a cached
// result at once), `peaks` empty when the fetch gave none.
class WaveformPeaks : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY urlChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY peaksChanged)
    Q_PROPERTY(QList<qreal> peaks READ peaks NOTIFY peaksChanged)

public:
    explicit WaveformPeaks(QObject* parent = nullptr) : QObject(parent) {}
    void setService(WaveformPeaksService* service);

    QString url() const { return url_; }
    void setUrl(const QString& url);
    bool ready() const { return ready_; }
    QList<qreal> peaks() const { return peaks_; }

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void urlChanged();
    void peaksChanged();

private:
    void refresh();
    void show(bool ready, const Peaks& peaks);

    WaveformPeaksService* service() const;

    WaveformPeaksService* service_ = nullptr;
    QPointer<Artwork> artwork_;
    bool complete_ = false;
    QString url_;
    std::uint64_t generation_ = 0;
    bool ready_ = false;
    QList<qreal> peaks_;
};

// The strip: bars 2 px wide every 3.5 px, played ones in `playedColor`. With
// `interactive`, a drag reports each fraction to `scrubbed` and the last one
// to `seekRequested` when let go; a tap reports its own fraction there.
class WaveformScrub : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QList<qreal> peaks READ peaks WRITE setPeaks NOTIFY peaksChanged)
    Q_PROPERTY(qreal progress READ progress WRITE setProgress NOTIFY progressChanged)
    Q_PROPERTY(bool interactive READ interactive WRITE setInteractive NOTIFY interactiveChanged)
    Q_PROPERTY(QColor playedColor READ playedColor WRITE setPlayedColor NOTIFY colorsChanged)
    Q_PROPERTY(QColor otherColor READ otherColor WRITE setOtherColor NOTIFY colorsChanged)
    // How many bars it draws: the progress shows in steps of one bar.
    Q_PROPERTY(int barCount READ barCount NOTIFY barCountChanged)

public:
    explicit WaveformScrub(QQuickItem* parent = nullptr);

    QList<qreal> peaks() const { return peaks_; }
    void setPeaks(const QList<qreal>& peaks);
    qreal progress() const { return progress_; }
    void setProgress(qreal progress);
    bool interactive() const { return interactive_; }
    void setInteractive(bool interactive);
    QColor playedColor() const { return playedColor_; }
    void setPlayedColor(const QColor& color);
    QColor otherColor() const { return otherColor_; }
    void setOtherColor(const QColor& color);
    int barCount() const { return waveformBarCount(width()); }

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void peaksChanged();
    void progressChanged();
    void interactiveChanged();
    void colorsChanged();
    void barCountChanged();
    void scrubbed(qreal fraction);
    void seekRequested(qreal fraction);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseUngrabEvent() override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    int playedBars(qreal progress) const;

    QList<qreal> peaks_;
    qreal progress_ = 0;
    bool interactive_ = true;
    QColor playedColor_;
    QColor otherColor_;
    bool pressed_ = false;
    bool dragging_ = false;
    qreal pressX_ = 0;
    qreal dragFraction_ = 0;
};

}  // namespace korvanta
