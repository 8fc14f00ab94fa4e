#pragma once

#include "ui/ambient_tint.h"
#include "ui/artwork_fetcher.h"
#include "ui/cover_image_provider.h"
#include "ui/waveform.h"

#include <QObject>

class QQmlEngine;

namespace korvanta {

// The artwork of the whole window: the one fetch path and the shared
// covers, tints and peaks on it. Start-up makes one and attaches it to the
// QML engine, where the cover, tint and peaks views find it; reset() empties
// every cache (a sign-out, another server).
class ArtworkServices final : public QObject {
    Q_OBJECT
public:
    ArtworkServices(HttpTransport& transport, Clock& clock, QObject* parent = nullptr);

    void attach(QQmlEngine& engine);
    // The services attached to the engine of a QML-created object; null
    // outside QML or when none are attached.
    static ArtworkServices* of(const QObject* qmlObject);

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

}  // namespace korvanta
