#include "ui/artwork_services.h"

#include <QQmlEngine>
#include <QVariant>

namespace korvanta {

namespace {
constexpr const char* kEngineProperty = "korvantaArtworkServices";
}

ArtworkServices::ArtworkServices(HttpTransport& transport, Clock& clock, QObject* parent)
    : QObject(parent), fetcher_(transport, clock), covers_(fetcher_), tints_(covers_), peaks_(fetcher_) {}

void ArtworkServices::attach(QQmlEngine& engine) {
    engine.setProperty(kEngineProperty, QVariant::fromValue(static_cast<QObject*>(this)));
}

ArtworkServices* ArtworkServices::of(const QObject* qmlObject) {
    const QQmlEngine* engine = qmlObject ? qmlEngine(qmlObject) : nullptr;
    if (!engine) return nullptr;
    return qobject_cast<ArtworkServices*>(engine->property(kEngineProperty).value<QObject*>());
}

void ArtworkServices::reset() {
    covers_.reset();
    tints_.reset();
    peaks_.reset();
}

}  // namespace korvanta
