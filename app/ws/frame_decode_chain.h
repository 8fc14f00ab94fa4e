#pragma once

#include <QFutureWatcher>
#include <QString>
#include <QtConcurrent/QtConcurrentRun>

#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace korvanta {

// One decoded frame: the value, or the reason it could not be decoded.
template <class T>
struct FrameOutcome {
    std::optional<T> value;
    QString error;
};

// Decodes frames strictly one after another and hands the results on in
// arrival order. Short frames are decoded inline; long ones on a worker
// thread, and the frames behind a long one wait for it, so a small frame
// never overtakes a large one. The decoder must be safe to call from any
// thread and throws on a bad frame; a bad frame never stops the frames
// behind it.
template <class T>
class FrameDecodeChain {
public:
    using Decoder = T (*)(const std::string& utf8);
    using Sink = std::function<void(FrameOutcome<T>)>;

    // Frames of `workerThreshold` UTF-16 code units or more go to the worker.
    static constexpr qsizetype kDefaultWorkerThreshold = 16384;

    FrameDecodeChain(Decoder decoder, Sink sink, qsizetype workerThreshold = kDefaultWorkerThreshold)
        : decoder_(decoder), sink_(std::move(sink)), threshold_(workerThreshold) {}
    FrameDecodeChain(const FrameDecodeChain&) = delete;
    FrameDecodeChain& operator=(const FrameDecodeChain&) = delete;
    ~FrameDecodeChain() { stop(); }

    void push(QString text) {
        if (stopped_) return;
        pending_.push_back(std::move(text));
        pump();
    }

    // Nothing is handed on after this, also not a decode that is running.
    void stop() {
        stopped_ = true;
        pending_.clear();
        if (watcher_) {
            watcher_->disconnect();
            watcher_.release()->deleteLater();
        }
    }

    // No frame waits and none is being decoded.
    bool idle() const { return pending_.empty() && !watcher_; }

private:
    static FrameOutcome<T> decode(Decoder decoder, const QString& text) {
        FrameOutcome<T> outcome;
        try {
            outcome.value.emplace(decoder(text.toStdString()));
        } catch (const std::exception& error) {
            outcome.error = QString::fromUtf8(error.what());
        } catch (...) {
            outcome.error = QStringLiteral("Unknown decoding failure");
        }
        return outcome;
    }

    void pump() {
        // The sink may stop the chain; the flag is re-read after every hand-on.
        while (!stopped_ && !watcher_ && !pending_.empty()) {
            QString text = std::move(pending_.front());
            pending_.pop_front();
            if (text.size() < threshold_) {
                sink_(decode(decoder_, text));
                continue;
            }
            watcher_ = std::make_unique<QFutureWatcher<FrameOutcome<T>>>();
            QObject::connect(watcher_.get(), &QFutureWatcherBase::finished, watcher_.get(), [this] {
                // Taken, not copied: a decoded room or library is large.
                FrameOutcome<T> outcome = watcher_->future().takeResult();
                watcher_.release()->deleteLater();
                if (stopped_) return;
                sink_(std::move(outcome));
                pump();
            });
            watcher_->setFuture(QtConcurrent::run(&FrameDecodeChain::decode, decoder_, std::move(text)));
        }
    }

    Decoder decoder_;
    Sink sink_;
    qsizetype threshold_;
    std::deque<QString> pending_;
    std::unique_ptr<QFutureWatcher<FrameOutcome<T>>> watcher_;
    bool stopped_ = false;
};

}  // namespace korvanta
