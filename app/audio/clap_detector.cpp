#include "audio/clap_detector.h"

#include <algorithm>
#include <cmath>

namespace korvanta {

ClapDetector::ClapDetector(std::function<void()> onClap) : onClap_(std::move(onClap)) {
    samples_.reserve(frameSamples * 4);
}

void ClapDetector::addPcm16(const QByteArray& bytes) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    qsizetype at = 0;
    const qsizetype size = bytes.size();
    if (pendingByte_ && size > 0) {
        const auto value = static_cast<std::int16_t>(static_cast<std::uint16_t>(*pendingByte_) |
                                                     static_cast<std::uint16_t>(data[0] << 8));
        samples_.push_back(static_cast<float>(value) / 32768.0f);
        pendingByte_.reset();
        at = 1;
    }
    for (; at + 1 < size; at += 2) {
        const auto value = static_cast<std::int16_t>(static_cast<std::uint16_t>(data[at]) |
                                                     static_cast<std::uint16_t>(data[at + 1] << 8));
        samples_.push_back(static_cast<float>(value) / 32768.0f);
    }
    if (at < size) pendingByte_ = data[at];

    std::size_t consumed = 0;
    while (samples_.size() - consumed >= static_cast<std::size_t>(frameSamples)) {
        analyzeFrame(samples_.data() + consumed);
        consumed += frameSamples;
    }
    if (consumed > 0)
        samples_.erase(samples_.begin(), samples_.begin() + static_cast<std::ptrdiff_t>(consumed));
}

void ClapDetector::reset() {
    samples_.clear();
    pendingByte_.reset();
    recentEnergies_.clear();
    noiseFloor_ = floorMinimum;
    burstFramesLeft_ = -1;
    burstLoudFrames_ = 0;
    warmupFramesLeft_ = warmupFrames;
    refractoryFramesLeft_ = 0;
}

void ClapDetector::analyzeFrame(const float* frame) {
    double sumSquares = 0.0;
    float peak = 0.0f;
    int crossings = 0;
    bool previousPositive = frame[0] >= 0.0f;
    for (int i = 0; i < frameSamples; ++i) {
        const float x = frame[i];
        sumSquares += static_cast<double>(x) * x;
        peak = std::max(peak, std::fabs(x));
        const bool positive = x >= 0.0f;
        if (i > 0 && positive != previousPositive) ++crossings;
        previousPositive = positive;
    }
    const double energy = sumSquares / frameSamples;
    const double rate = static_cast<double>(crossings) / frameSamples;

    if (warmupFramesLeft_ > 0) {
        --warmupFramesLeft_;
        adaptFloor(energy);
        return;
    }
    // The clap's own echo must not teach the floor or start another burst.
    if (refractoryFramesLeft_ > 0) {
        --refractoryFramesLeft_;
        return;
    }
    const double threshold = noiseFloor_ * 8.0 + floorMinimum;
    if (burstFramesLeft_ < 0) {
        if (energy > threshold && peak > onsetPeak && rate > onsetZeroCrossingRate &&
            quietBefore(threshold)) {
            burstFramesLeft_ = burstWatchFrames;
            burstLoudFrames_ = 1;
            return;
        }
        recentEnergies_.push_back(energy);
        if (recentEnergies_.size() > historyFrames) recentEnergies_.pop_front();
        adaptFloor(energy);
        return;
    }
    if (energy > threshold / 2.0) ++burstLoudFrames_;
    --burstFramesLeft_;
    if (burstLoudFrames_ > maxBurstLoudFrames) {
        // A sustained sound (speech, music, a slammed door's tail).
        endBurst();
    } else if (burstFramesLeft_ < 0) {
        endBurst();
        refractoryFramesLeft_ = refractoryFrames;
        if (onClap_) onClap_();
    }
}

bool ClapDetector::quietBefore(double threshold) const {
    if (recentEnergies_.size() < historyFrames) return false;
    return std::all_of(recentEnergies_.begin(), recentEnergies_.end(),
                       [threshold](double e) { return e <= threshold / 2.0; });
}

void ClapDetector::adaptFloor(double energy) {
    noiseFloor_ = std::max(floorMinimum, (1.0 - floorWeight) * noiseFloor_ + floorWeight * energy);
}

void ClapDetector::endBurst() {
    burstFramesLeft_ = -1;
    burstLoudFrames_ = 0;
    recentEnergies_.clear();
}

}  // namespace korvanta
