#pragma once

// Finds claps in 16 kHz mono PCM: short, sharp, isolated sounds. Each frame
// of 256 samples (16 ms) is judged by its energy, peak and zero-crossing rate
// against a noise floor that learns the room's background.

#include <QByteArray>

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace korvanta {

class ClapDetector {
public:
    static constexpr int frameSamples = 256;
    static constexpr int warmupFrames = 22;
    static constexpr int burstWatchFrames = 6;
    static constexpr int maxBurstLoudFrames = 3;
    static constexpr int refractoryFrames = 25;
    static constexpr std::size_t historyFrames = 3;
    static constexpr double floorMinimum = 0.0008;
    static constexpr double onsetPeak = 0.18;
    static constexpr double onsetZeroCrossingRate = 0.12;
    static constexpr double floorWeight = 0.05;

    explicit ClapDetector(std::function<void()> onClap);

    // Bytes of signed 16-bit little-endian samples, in pieces of any length.
    void addPcm16(const QByteArray& bytes);
    void reset();

    double noiseFloor() const { return noiseFloor_; }

private:
    void analyzeFrame(const float* frame);
    bool quietBefore(double threshold) const;
    void adaptFloor(double energy);
    void endBurst();

    std::function<void()> onClap_;
    std::vector<float> samples_;
    // A sample split between two pieces: its low byte waits for the next one,
    // or every later sample would be read from the wrong byte pair.
    std::optional<std::uint8_t> pendingByte_;
    double noiseFloor_ = floorMinimum;
    std::deque<double> recentEnergies_;
    int burstFramesLeft_ = -1;
    int burstLoudFrames_ = 0;
    int warmupFramesLeft_ = warmupFrames;
    int refractoryFramesLeft_ = 0;
};

}  // namespace korvanta
