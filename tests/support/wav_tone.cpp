#include "wav_tone.h"

#include <QtEndian>

#include <cmath>
#include <cstdint>
#include <numbers>

namespace korvanta::testing {

namespace {

void put16(QByteArray& out, std::uint16_t value) {
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void put32(QByteArray& out, std::uint32_t value) {
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

}  // namespace

QByteArray makeWavTone(int durationMs, double frequencyHz, int sampleRate) {
    const auto samples =
        static_cast<std::uint32_t>(static_cast<std::int64_t>(sampleRate) * durationMs / 1000);
    const std::uint32_t dataBytes = samples * 2;
    QByteArray out;
    out.reserve(44 + static_cast<int>(dataBytes));
    out.append("RIFF", 4);
    put32(out, 36 + dataBytes);
    out.append("WAVEfmt ", 8);
    put32(out, 16);  // PCM header size
    put16(out, 1);   // PCM
    put16(out, 1);   // mono
    put32(out, static_cast<std::uint32_t>(sampleRate));
    put32(out, static_cast<std::uint32_t>(sampleRate) * 2);
    put16(out, 2);   // block align
    put16(out, 16);  // bits per sample
    out.append("data", 4);
    put32(out, dataBytes);
    for (std::uint32_t i = 0; i < samples; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        const auto sample = static_cast<std::int16_t>(
            std::lround(0.3 * 32767 * std::sin(2 * std::numbers::pi * frequencyHz * t)));
        put16(out, static_cast<std::uint16_t>(sample));
    }
    return out;
}

}  // namespace korvanta::testing
