#include "ui/artwork_services.h"

#include <QQmlEngine>
#include <QVariantMap>

namespace korvanta {

ArtworkServices::ArtworkServices(HttpTransport& transport, Clock& clock, QObject* parent)
    : QObject(parent), fetcher_(transport, clock), covers_(fetcher_), tints_(covers_), peaks_(fetcher_) {}

void ArtworkServices::reset() {
    covers_.reset();
    tints_.reset();
    peaks_.reset();
}

Artwork* Artwork::forEngine(QQmlEngine& engine) {
    // The module registers its types when an engine first imports it.
    const int typeId = qmlTypeId("Korvanta.Ui", 1, 0, "Artwork");
    return typeId < 0 ? nullptr : engine.singletonInstance<Artwork*>(typeId);
}

void Artwork::setServices(ArtworkServices* services) {
    if (services == services_) return;
    services_ = services;
    Q_EMIT servicesChanged();
}

QString Artwork::initials(const QString& title) const {
    return coverInitials(title);
}

QVariantList Artwork::mosaicCells(const QStringList& previewUrls) const {
    QVariantList out;
    const auto cells = folderMosaicCells(static_cast<int>(previewUrls.size()));
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const MosaicCell& c = cells[i];
        out.append(QVariantMap{{QStringLiteral("url"), previewUrls.at(static_cast<qsizetype>(i))},
                               {QStringLiteral("x"), c.x},
                               {QStringLiteral("y"), c.y},
                               {QStringLiteral("width"), c.width},
                               {QStringLiteral("height"), c.height}});
    }
    return out;
}

}  // namespace korvanta
