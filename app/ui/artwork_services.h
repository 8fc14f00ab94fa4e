#pragma once

#include "ui/ambient_tint.h"
#include "ui/artwork_fetcher.h"
#include "ui/cover_image_provider.h"
#include "ui/waveform.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>

class QQmlEngine;

namespace korvanta {

// The artwork of the whole window: the one fetch path and the shared
// covers, tints and peaks on it. The app root owns one and the root view
// hands it to the `Artwork` singleton, where the cover, tint and peaks views
// find it. reset() empties every cache (a sign-out, another server).
class ArtworkServices final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The artwork services belong to the app root")
public:
    ArtworkServices(HttpTransport& transport, Clock& clock, QObject* parent = nullptr);

    ArtworkFetcher& fetcher() { return fetcher_; }
    CoverImageProvider& covers() { return covers_; }
    AmbientTintService& tints() { return tints_; }
    WaveformPeaksService& peaks() { return peaks_; }

    void reset();

private:
    ArtworkFetcher fetcher_;
    CoverImageProvider covers_;
    AmbientTintService tints_;
    WaveformPeaksService peaks_;
};

// Cover rules for QML, and the services the engine's cover, tint and peaks
// views fetch through. The root view binds `services` to the app root's;
// without any, covers show their monograms and there is no tint or peaks.
class Artwork : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(korvanta::ArtworkServices* services READ services WRITE setServices NOTIFY servicesChanged)
public:
    using QObject::QObject;

    // The engine's one instance, made on first use; null while no engine
    // has imported Korvanta.Ui yet.
    static Artwork* forEngine(QQmlEngine& engine);

    ArtworkServices* services() const { return services_; }
    void setServices(ArtworkServices* services);

    Q_INVOKABLE QString initials(const QString& title) const;
    // The mosaic's cells for these preview covers: maps with "url", "x",
    // "y", "width" and "height" (fractions of the square).
    Q_INVOKABLE QVariantList mosaicCells(const QStringList& previewUrls) const;

Q_SIGNALS:
    void servicesChanged();

private:
    // Watched: the services may go before the views at shutdown.
    QPointer<ArtworkServices> services_;
};

}  // namespace korvanta
