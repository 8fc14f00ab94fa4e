#pragma once

// The clap listener over a microphone: while listening, every piece of PCM
// goes to a detector that calls back on each clap.

#include "audio/clap_detector.h"
#include "audio/player_seams.h"
#include "platform/pcm_source.h"

#include <QMetaObject>

#include <memory>

namespace korvanta {

class PcmClapListener final : public ClapListener {
public:
    PcmClapListener(std::unique_ptr<PcmSource> source, ClapCallbacks callbacks);
    ~PcmClapListener() override;

    QCoro::Task<bool> start() override;
    void stop() override;
    bool listening() const override { return listening_; }

private:
    void unavailable(const QString& message);

    std::unique_ptr<PcmSource> source_;
    ClapCallbacks callbacks_;
    ClapDetector detector_;
    bool listening_ = false;
    QMetaObject::Connection pcmConnection_;
    QMetaObject::Connection failedConnection_;
};

}  // namespace korvanta
