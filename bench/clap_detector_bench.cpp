// What listening for a clap costs the event loop: one second of 16 kHz
// microphone audio through the detector, in the 20 ms pieces a device
// typically hands over; and one second of a 48 kHz stereo device brought
// down to 16 kHz mono through its low-pass filter. The goal is at least 200
// times real time for each.

#include "audio/clap_detector.h"
#include "platform/qt_microphone.h"

#include <benchmark/benchmark.h>

#include <QAudioFormat>
#include <QByteArray>

#include <random>

namespace {

QByteArray oneSecondOfRoomNoise() {
    std::mt19937 random(3);
    std::uniform_int_distribution<int> sample(-300, 300);
    QByteArray bytes;
    bytes.reserve(32000);
    for (int i = 0; i < 16000; ++i) {
        const auto v = static_cast<std::int16_t>(sample(random));
        bytes.append(static_cast<char>(v & 0xff));
        bytes.append(static_cast<char>((v >> 8) & 0xff));
    }
    return bytes;
}

void BM_ClapDetectorOneSecond(benchmark::State& state) {
    const QByteArray audio = oneSecondOfRoomNoise();
    int claps = 0;
    korvanta::ClapDetector detector([&] { ++claps; });
    constexpr qsizetype piece = 640;  // 20 ms
    for (auto _ : state) {
        for (qsizetype at = 0; at < audio.size(); at += piece) detector.addPcm16(audio.mid(at, piece));
        benchmark::DoNotOptimize(claps);
    }
    // Seconds of audio per second of work: the real-time factor.
    state.counters["realtime_x"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ClapDetectorOneSecond);

void BM_MicrophoneConversion48kStereoOneSecond(benchmark::State& state) {
    QAudioFormat format;
    format.setSampleRate(48000);
    format.setChannelCount(2);
    format.setSampleFormat(QAudioFormat::Float);
    std::mt19937 random(5);
    std::uniform_real_distribution<float> sample(-0.01f, 0.01f);
    QByteArray audio;
    for (int i = 0; i < 48000 * 2; ++i) {
        const float v = sample(random);
        audio.append(reinterpret_cast<const char*>(&v), sizeof v);
    }
    korvanta::Pcm16kConverter converter(format);
    constexpr qsizetype piece = 48 * 20 * 8;  // 20 ms
    for (auto _ : state) {
        for (qsizetype at = 0; at < audio.size(); at += piece) {
            QByteArray out = converter.convert(audio.mid(at, piece));
            benchmark::DoNotOptimize(out);
        }
    }
    state.counters["realtime_x"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MicrophoneConversion48kStereoOneSecond);

}  // namespace

BENCHMARK_MAIN();
