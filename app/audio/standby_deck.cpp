#include "audio/standby_deck.h"

#include "core/logging.h"

#include <QCoroTask>
#include <QPointer>

namespace korvanta {

namespace {

QCoro::Task<> openAhead(QPointer<StandbyDeck> owner, AudioDeck* deck, QString source,
                        std::function<void(bool)> done) {
    bool ok = false;
    try {
        auto open = deck->open(std::move(source));
        co_await open;
        ok = true;
    } catch (const std::exception& e) {
        qCDebug(lcAudio).noquote() << "[player] next file not opened ahead:" << e.what();
    }
    if (owner) done(ok);
}

}  // namespace

StandbyDeck::StandbyDeck(AudioDeckFactory factory, QObject* parent)
    : QObject(parent), factory_(std::move(factory)) {}

StandbyDeck::~StandbyDeck() {
    drop();
    spare_.reset();
}

void StandbyDeck::prepare(const std::string& key, const QString& source, double speed) {
    if (key_ == key) return;
    drop();
    if (spare_) {
        deck_ = std::move(spare_);
    } else if (factory_) {
        try {
            deck_ = factory_();
        } catch (const std::exception& e) {
            qCDebug(lcAudio).noquote() << "[player] no deck to open ahead:" << e.what();
        }
    }
    if (!deck_) return;
    // A deck that loses its source while it waits (the audio output would
    // not open, the stream broke off) holds nothing to start: handed over,
    // it would stay silent while the player shows it playing.
    connect(deck_.get(), &AudioDeck::failed, this, &StandbyDeck::onDeckFailed, Qt::UniqueConnection);
    key_ = key;
    deck_->setVolume(1.0);
    deck_->setSpeed(speed);
    open(source, ++generation_);
}

void StandbyDeck::open(QString source, std::uint64_t generation) {
    AudioDeck* deck = deck_.get();
    openAhead(this, deck, std::move(source), [this, generation](bool ok) {
        // A drop or another prepare came meanwhile: that deck is gone.
        if (generation != generation_) return;
        if (ok) {
            ready_ = true;
        } else {
            drop();
        }
    });
}

void StandbyDeck::onDeckFailed() {
    if (deck_ && sender() == deck_.get()) drop();
}

void StandbyDeck::drop() {
    ++generation_;
    ready_ = false;
    key_.reset();
    if (auto deck = std::move(deck_)) {
        deck->stop();
        spare_ = std::move(deck);
    }
}

void StandbyDeck::recycle(std::unique_ptr<AudioDeck> deck) {
    if (!deck || spare_) return;
    deck->stop();
    spare_ = std::move(deck);
}

std::unique_ptr<AudioDeck> StandbyDeck::take(const std::string& key) {
    if (!ready_ || key_ != key || !deck_) return nullptr;
    ++generation_;
    ready_ = false;
    key_.reset();
    return std::move(deck_);
}

}  // namespace korvanta
