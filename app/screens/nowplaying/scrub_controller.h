#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace korvanta::nowplaying {

// Where the scrub row finds waveform peaks: a cache that may also remember
// a failure, and a fetch.
class PeaksSource {
public:
    virtual ~PeaksSource() = default;
    virtual bool cached(const QString& url) const = 0;
    // Absent when the cache remembers a failure.
    virtual std::optional<std::vector<double>> cachedPeaks(const QString& url) const = 0;
    virtual QCoro::Task<std::optional<std::vector<double>>> fetch(QString url) = 0;
};

// The scrub row's own state: the drag value while the user drags, and the
// peaks of the current upload. A late answer for an earlier URL is dropped.
class ScrubController : public QObject {
    Q_OBJECT
public:
    struct Inputs {
        std::optional<std::string> itemId;
        bool interactive = false;
        std::optional<QString> peaksUrl;
    };

    explicit ScrubController(PeaksSource* peaks, QObject* parent = nullptr);

    // New inputs from the player. Clears the drag on a new item or when the
    // row turns inert; loads peaks when the URL changes.
    void update(const Inputs& inputs);

    const std::optional<double>& dragValue() const { return drag_; }
    const std::optional<std::vector<double>>& peaks() const { return peaks_; }

    void drag(double fraction);
    // Ends a drag; gives the fraction to seek to, or nothing without a drag.
    std::optional<double> release();

Q_SIGNALS:
    void changed();

private:
    static QCoro::Task<> load(QPointer<ScrubController> self, QString url);

    PeaksSource* source_;
    std::optional<Inputs> inputs_;
    std::optional<double> drag_;
    std::optional<std::vector<double>> peaks_;
};

}  // namespace korvanta::nowplaying
