#include "composition/artwork_adapters.h"

#include "ui/ambient_tint.h"
#include "ui/artwork_services.h"
#include "ui/cover_image_provider.h"
#include "ui/waveform.h"

#include <QCoroSignal>

#include <memory>

namespace korvanta {

void emptyOnSessionEnd(ArtworkServices& artwork, Watched<ConnectionState> session,
                       Watched<QString> serverUrl) {
    if (session.changes) {
        auto signedIn = std::make_shared<bool>(session().user.has_value());
        QObject::connect(session.changes, &Notifier::changed, &artwork, [&artwork, session, signedIn] {
            const bool now = session().user.has_value();
            if (*signedIn && !now) artwork.reset();
            *signedIn = now;
        });
    }
    if (serverUrl.changes) {
        auto server = std::make_shared<QString>(serverUrl());
        QObject::connect(serverUrl.changes, &Notifier::changed, &artwork, [&artwork, serverUrl, server] {
            QString now = serverUrl();
            if (now == *server) return;
            *server = std::move(now);
            artwork.reset();
        });
    }
}

bool ServicePeaksSource::cached(const QString& url) const {
    return peaks_.isCached(url);
}

std::optional<std::vector<double>> ServicePeaksSource::cachedPeaks(const QString& url) const {
    return peaks_.cached(url);
}

QCoro::Task<std::optional<std::vector<double>>> ServicePeaksSource::fetch(QString url) {
    if (peaks_.isCached(url)) co_return peaks_.cached(url);
    auto result = std::make_shared<Peaks>();
    auto done = std::make_shared<bool>(false);
    CallbackSignal signal;
    QPointer<CallbackSignal> target(&signal);
    peaks_.fetch(url, [result, done, target](const Peaks& peaks) {
        *result = peaks;
        *done = true;
        if (target) target->fire();
    });
    // The service answers a cached URL at once, before anyone waits.
    if (!*done) co_await qCoro(&signal, &CallbackSignal::fired);
    co_return *result;
}

CoverConsoleTint::CoverConsoleTint(AmbientTintService& tints, QObject* parent)
    : ConsoleTint(parent), tints_(tints) {}

void CoverConsoleTint::setSource(const QString& coverUrl, const QString& httpBase) {
    std::optional<QString> resolved =
        resolveCoverUrl(coverUrl.isEmpty() ? std::nullopt : std::optional<QString>(coverUrl), httpBase);
    if (resolved == url_) return;
    url_ = resolved;
    const std::uint64_t generation = ++generation_;
    if (!url_) {
        show(std::nullopt);
        return;
    }
    tints_.request(*url_, [self = QPointer<CoverConsoleTint>(this), generation](Tint tint) {
        // An answer for a cover no longer shown is dropped.
        if (!self || generation != self->generation_) return;
        self->show(tint ? std::optional<QColor>(QColor(tint->r, tint->g, tint->b)) : std::nullopt);
    });
}

void CoverConsoleTint::show(std::optional<QColor> tint) {
    if (tint == tint_) return;
    tint_ = tint;
    Q_EMIT changed();
}

}  // namespace korvanta
