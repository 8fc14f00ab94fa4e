#include "audio/beep_player.h"

#include <QDebug>
#include <QFile>
#include <QtEndian>

#include <cmath>
#include <cstdint>
#include <numbers>

namespace korvanta {

namespace {

void put(QByteArray& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.append(static_cast<char>((value >> (8 * i)) & 0xff));
}

}  // namespace

BeepPlayer::BeepPlayer(AudioDeckFactory deckFactory, QObject* parent)
    : QObject(parent), deckFactory_(std::move(deckFactory)) {}

BeepPlayer::~BeepPlayer() = default;

QByteArray BeepPlayer::toneWav() {
    constexpr int kRate = 22050;
    constexpr int kSamples = kRate * 120 / 1000;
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
        // A short ramp at both ends keeps the tone from clicking.
        const double edge = std::min({1.0, i / 200.0, (kSamples - i) / 200.0});
        const double value = 0.5 * edge * std::sin(2 * std::numbers::pi * 880.0 * i / kRate);
        put(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(value * 32767))), 2);
    }
    return out;
}

void BeepPlayer::beep() {
    run(this);
}

void BeepPlayer::dispose() {
    if (player_) player_->stop();
    player_.reset();
    loaded_ = false;
}

QCoro::Task<bool> BeepPlayer::ensureLoaded(QPointer<BeepPlayer> self) {
    if (!self->player_) {
        if (!self->deckFactory_) co_return false;
        try {
            self->player_ = self->deckFactory_();
        } catch (const std::exception& e) {
            qDebug().noquote() << "[beep] no player:" << e.what();
            co_return false;
        }
    }
    // A beep that played to its end unloads with it; open it again.
    if (self->loaded_ && !self->player_->hasCompleted()) co_return true;
    self->loaded_ = false;
    if (self->loading_) co_return false;
    if (!self->dir_) self->dir_ = std::make_unique<QTemporaryDir>();
    const QString path = self->dir_->filePath(QStringLiteral("beep.wav"));
    if (!QFile::exists(path)) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(toneWav()) < 0) co_return false;
    }
    self->loading_ = true;
    AudioDeck* deck = self->player_.get();
    try {
        auto open = deck->open(path);
        co_await open;
    } catch (const std::exception& e) {
        if (self) self->loading_ = false;
        qDebug().noquote() << "[beep] cannot load:" << e.what();
        co_return false;
    }
    if (!self) co_return false;
    self->loading_ = false;
    // The deck may have been replaced while it opened.
    self->loaded_ = self->player_.get() == deck;
    co_return self->loaded_;
}

QCoro::Task<> BeepPlayer::run(QPointer<BeepPlayer> self) {
    auto ready = ensureLoaded(self);
    const bool loaded = co_await ready;
    if (!self || !loaded || !self->player_) co_return;
    self->player_->seek(0);
    self->player_->play();
}

}  // namespace korvanta
