#include "audio/pcm_clap_listener.h"

#include "core/logging.h"

namespace korvanta {

PcmClapListener::PcmClapListener(std::unique_ptr<PcmSource> source, ClapCallbacks callbacks)
    : source_(std::move(source)), callbacks_(std::move(callbacks)), detector_([this] {
          if (callbacks_.detected) callbacks_.detected();
      }) {}

PcmClapListener::~PcmClapListener() {
    stop();
}

QCoro::Task<bool> PcmClapListener::start() {
    if (listening_) co_return true;
    if (!source_) {
        unavailable(QStringLiteral("microphone permission denied"));
        co_return false;
    }
    try {
        source_->start();
    } catch (const std::exception& error) {
        unavailable(QString::fromUtf8(error.what()));
        stop();
        co_return false;
    }
    listening_ = true;
    detector_.reset();
    pcmConnection_ =
        QObject::connect(source_.get(), &PcmSource::pcm, source_.get(), [this](const QByteArray& bytes) {
            // Pieces still queued when the wait ended are dropped.
            if (listening_) detector_.addPcm16(bytes);
        });
    failedConnection_ =
        QObject::connect(source_.get(), &PcmSource::failed, source_.get(), [this](const QString& message) {
            unavailable(message);
            stop();
        });
    co_return true;
}

void PcmClapListener::stop() {
    listening_ = false;
    QObject::disconnect(pcmConnection_);
    QObject::disconnect(failedConnection_);
    if (source_ && source_->isRecording()) source_->stop();
}

void PcmClapListener::unavailable(const QString& message) {
    qCDebug(lcApp).noquote() << "[clap] microphone unavailable:" << message;
    if (callbacks_.unavailable) callbacks_.unavailable(message);
}

}  // namespace korvanta
