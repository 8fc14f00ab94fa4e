#include "audio/beep_player.h"

#include "core/logging.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>

namespace korvanta {

namespace {

void put(QByteArray& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.append(static_cast<char>((value >> (8 * i)) & 0xff));
}

}  // namespace

BeepPlayer::BeepPlayer(AudioDeckFactory deckFactory, QObject* parent)
    : QObject(parent), deckFactory_(std::move(deckFactory)) {}

BeepPlayer::~BeepPlayer() {
    // A tone still opening fails as its deck goes; the load that wakes up
    // then must find the deck already gone, not half torn down.
    const std::unique_ptr<AudioDeck> player = std::move(player_);
    wanted_ = false;
}

QByteArray BeepPlayer::toneWav() {
    constexpr int kRate = 22050;
    constexpr int kToneSamples = static_cast<int>(kRate * toneMs / 1000);
    constexpr int kSamples = static_cast<int>(kRate * toneFileMs / 1000);
    QByteArray out;
    out.append("RIFF", 4);
    put(out, 36 + kSamples * 2, 4);
    out.append("WAVEfmt ", 8);
    put(out, 16, 4);
    put(out, 1, 2);
    put(out, 1, 2);
    put(out, kRate, 4);
    put(out, kRate * 2, 4);
    put(out, 2, 2);
    put(out, 16, 2);
    out.append("data", 4);
    put(out, kSamples * 2, 4);
    for (int i = 0; i < kSamples; ++i) {
        double value = 0.0;
        if (i < kToneSamples) {
            // A short ramp at both ends keeps the tone from clicking.
            const double edge = std::min({1.0, i / 200.0, (kToneSamples - i) / 200.0});
            value = 0.5 * edge * std::sin(2 * std::numbers::pi * 880.0 * i / kRate);
        }
        put(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(value * 32767))), 2);
    }
    return out;
}

bool BeepPlayer::ready() const {
    // A tone that played into its end was unloaded with it.
    return player_ && loaded_ && !player_->hasCompleted();
}

void BeepPlayer::beep() {
    if (ready()) {
        sound();
        return;
    }
    wanted_ = true;
    if (!loading_) load(this);
}

void BeepPlayer::sound() {
    player_->seek(0);
    player_->play();
}

void BeepPlayer::onPosition(std::int64_t positionMs) {
    // Paused in the silence after the tone, the source stays open.
    if (player_ && player_->isPlaying() && positionMs >= toneMs) player_->pause();
}

void BeepPlayer::dispose() {
    if (player_) player_->stop();
    player_.reset();
    loaded_ = false;
    wanted_ = false;
}

QCoro::Task<> BeepPlayer::load(QPointer<BeepPlayer> self) {
    if (!self->player_) {
        try {
            if (self->deckFactory_) self->player_ = self->deckFactory_();
        } catch (const std::exception& e) {
            qCDebug(lcAudio).noquote() << "[beep] no player:" << e.what();
        }
        if (!self->player_) {
            self->wanted_ = false;
            co_return;
        }
        AudioDeck* deck = self->player_.get();
        connect(deck, &AudioDeck::positionChanged, self.data(), &BeepPlayer::onPosition);
        BeepPlayer* owner = self.data();
        connect(deck, &AudioDeck::failed, owner, [owner](const QString& message) {
            qCDebug(lcAudio).noquote() << "[beep] cannot sound:" << message;
            owner->loaded_ = false;
        });
    }
    self->loaded_ = false;
    if (!self->dir_) self->dir_ = std::make_unique<QTemporaryDir>();
    const QString path = self->dir_->filePath(QStringLiteral("beep.wav"));
    if (!QFile::exists(path)) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(toneWav()) < 0) {
            self->wanted_ = false;
            co_return;
        }
    }
    self->loading_ = true;
    AudioDeck* deck = self->player_.get();
    bool opened = false;
    try {
        auto open = deck->open(path);
        co_await open;
        opened = true;
    } catch (const std::exception& e) {
        qCDebug(lcAudio).noquote() << "[beep] cannot load:" << e.what();
    }
    if (!self) co_return;
    self->loading_ = false;
    // The deck may have been let go while it opened.
    self->loaded_ = opened && self->player_.get() == deck;
    if (std::exchange(self->wanted_, false) && self->loaded_) self->sound();
}

}  // namespace korvanta
