#pragma once

#include "core/watched.h"
#include "screens/nowplaying/scrub_controller.h"
#include "screens/room/console_tint.h"
#include "state/connection_state.h"

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <optional>

namespace korvanta {

class AmbientTintService;
class ArtworkServices;
class WaveformPeaksService;

// Covers, tints and peaks are kept for one server and one signed-in user:
// the caches are emptied when the user signs out (or the server refuses
// them) and when another server is set. A reconnect keeps them.
void emptyOnSessionEnd(ArtworkServices& artwork, Watched<ConnectionState> session,
                       Watched<QString> serverUrl);

// The window's shared peaks cache behind the scrub row's source.
class ServicePeaksSource final : public nowplaying::PeaksSource {
public:
    explicit ServicePeaksSource(WaveformPeaksService& peaks) : peaks_(peaks) {}
    bool cached(const QString& url) const override;
    std::optional<std::vector<double>> cachedPeaks(const QString& url) const override;
    QCoro::Task<std::optional<std::vector<double>>> fetch(QString url) override;

private:
    WaveformPeaksService& peaks_;
};

// The console card's tint from the shared cover tints. A cover that changes
// keeps the last tint until the new one is known, so quick skips do not
// flash the primary colour; no cover at all drops it.
class CoverConsoleTint final : public ConsoleTint {
    Q_OBJECT
public:
    CoverConsoleTint(AmbientTintService& tints, QObject* parent = nullptr);
    void setSource(const QString& coverUrl, const QString& httpBase) override;
    std::optional<QColor> tint() const override { return tint_; }

private:
    void show(std::optional<QColor> tint);

    AmbientTintService& tints_;
    std::optional<QString> url_;
    std::uint64_t generation_ = 0;
    std::optional<QColor> tint_;
};

// A one-shot signal a callback fires, so a coroutine can wait for it.
class CallbackSignal final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void fire() { Q_EMIT fired(); }
Q_SIGNALS:
    void fired();
};

}  // namespace korvanta
