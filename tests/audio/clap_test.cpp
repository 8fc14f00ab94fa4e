#include "audio/clap_detector.h"
#include "audio/pcm_clap_listener.h"
#include "platform/qt_microphone.h"

#include "run_task.h"

#include <QAudioDevice>
#include <QMediaDevices>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace korvanta {
namespace {

// What one 16 ms frame of the synthetic signal holds.
enum class Sound {
    quiet,   // faint room noise
    clap,    // loud, broadband, sharp
    thump,   // loud but a low 100 Hz tone: few zero crossings
    tap,     // bright and energetic but peaking at 0.17
    roar,    // loud steady broadband background
    midClap  // a clap that stands out in a quiet room only
};

struct Segment {
    Sound sound;
    int frames;
};

using Signal = std::vector<Segment>;

// Seeded, so every run hears the same signal.
QByteArray synthesize(const Signal& signal, unsigned seed = 7) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    QByteArray bytes;
    long sampleIndex = 0;
    for (const Segment& segment : signal) {
        for (int i = 0; i < segment.frames * ClapDetector::frameSamples; ++i, ++sampleIndex) {
            double x = 0.0;
            switch (segment.sound) {
                case Sound::quiet:
                    x = 0.003 * unit(random);
                    break;
                case Sound::clap:
                    x = 0.8 * unit(random);
                    break;
                case Sound::thump:
                    x = 0.8 *
                        std::sin(2.0 * std::numbers::pi * 100.0 * static_cast<double>(sampleIndex) / 16000.0);
                    break;
                case Sound::tap:
                    x = (sampleIndex % 2 == 0 ? 0.17 : -0.17);
                    break;
                case Sound::roar:
                    x = 0.3 * unit(random);
                    break;
                case Sound::midClap:
                    x = 0.5 * unit(random);
                    break;
            }
            const auto value = static_cast<std::int16_t>(std::lround(x * 32767.0));
            bytes.append(static_cast<char>(value & 0xff));
            bytes.append(static_cast<char>((value >> 8) & 0xff));
        }
    }
    return bytes;
}

// Feeds the signal frame by frame and notes the frame each clap was reported in.
std::vector<int> claps(const Signal& signal) {
    std::vector<int> reported;
    int frame = 0;
    ClapDetector detector([&] { reported.push_back(frame); });
    const QByteArray bytes = synthesize(signal);
    const int frameBytes = ClapDetector::frameSamples * 2;
    for (; frame * frameBytes < bytes.size(); ++frame)
        detector.addPcm16(bytes.mid(frame * frameBytes, frameBytes));
    return reported;
}

struct ClapCase {
    const char* name;
    Signal signal;
    std::vector<int> expected;
};

TEST(ClapDetector, ReportsOnlyShortSharpIsolatedSounds) {
    using enum Sound;
    const ClapCase cases[] = {
        {"one-frame clap, reported 7 frames after its onset", {{quiet, 30}, {clap, 1}, {quiet, 20}}, {37}},
        {"two loud frames", {{quiet, 30}, {clap, 2}, {quiet, 20}}, {37}},
        {"loud in 3 of 8 frames", {{quiet, 30}, {clap, 3}, {quiet, 20}}, {37}},
        {"loud in 4 of 8 frames is sustained", {{quiet, 30}, {clap, 4}, {quiet, 20}}, {}},
        {"loud in 4 of 8, not in a row", {{quiet, 30}, {clap, 1}, {quiet, 2}, {clap, 3}, {quiet, 20}}, {}},
        {"a 100 Hz thump", {{quiet, 30}, {thump, 1}, {quiet, 20}}, {}},
        {"a quiet tap", {{quiet, 30}, {tap, 1}, {quiet, 20}}, {}},
        {"an onset during warm-up", {{quiet, 10}, {clap, 1}, {quiet, 40}}, {}},
        {"an onset without three quiet frames before", {{quiet, 22}, {quiet, 2}, {clap, 1}, {quiet, 20}}, {}},
        {"the earliest clap after start", {{quiet, 25}, {clap, 1}, {quiet, 10}}, {32}},
        {"a second clap 400 ms after a report is ignored",
         {{quiet, 30}, {clap, 1}, {quiet, 7 + 24}, {clap, 1}, {quiet, 20}},
         {37}},
        {"a second clap 500 ms after a report counts",
         {{quiet, 30}, {clap, 1}, {quiet, 7 + 30}, {clap, 1}, {quiet, 20}},
         {37, 75}},
        {"a moderate clap in a quiet room", {{quiet, 30}, {midClap, 1}, {quiet, 20}}, {37}},
        {"the same clap over a steady roar", {{roar, 120}, {midClap, 1}, {roar, 20}}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(claps(c.signal), c.expected) << c.name;
}

TEST(ClapDetector, FloorFollowsSteadyNoiseButNeverDropsBelowItsMinimum) {
    ClapDetector detector({});
    detector.addPcm16(QByteArray(ClapDetector::frameSamples * 2 * 40, '\0'));
    EXPECT_DOUBLE_EQ(detector.noiseFloor(), ClapDetector::floorMinimum);

    detector.addPcm16(synthesize({{Sound::roar, 200}}));
    // Uniform noise of amplitude 0.3 has a mean square of 0.03.
    EXPECT_NEAR(detector.noiseFloor(), 0.03, 0.003);

    detector.reset();
    EXPECT_DOUBLE_EQ(detector.noiseFloor(), ClapDetector::floorMinimum);
}

TEST(ClapDetector, PiecesOfAnyLengthGiveWhatTheWholeStreamGives) {
    const Signal signal = {
        {Sound::quiet, 30}, {Sound::clap, 1}, {Sound::quiet, 40}, {Sound::clap, 2}, {Sound::quiet, 20}};
    const QByteArray bytes = synthesize(signal);

    int whole = 0;
    ClapDetector wholeDetector([&] { ++whole; });
    wholeDetector.addPcm16(bytes);
    ASSERT_EQ(whole, 2);

    std::mt19937 random(11);
    std::uniform_int_distribution<int> oddLength(0, 400);
    int pieces = 0;
    ClapDetector pieceDetector([&] { ++pieces; });
    for (qsizetype at = 0; at < bytes.size();) {
        const qsizetype length = std::min<qsizetype>(2 * oddLength(random) + 1, bytes.size() - at);
        pieceDetector.addPcm16(bytes.mid(at, length));
        at += length;
    }
    EXPECT_EQ(pieces, whole);
}

class FakePcmSource final : public PcmSource {
public:
    void start() override {
        ++starts;
        if (refuse) throw PcmSourceError("microphone permission denied");
        recording = true;
    }
    void stop() override {
        ++stops;
        recording = false;
    }
    bool isRecording() const override { return recording; }

    bool refuse = false;
    bool recording = false;
    int starts = 0;
    int stops = 0;
};

struct ListenerFixture : ::testing::Test {
    ListenerFixture() {
        auto owned = std::make_unique<FakePcmSource>();
        source = owned.get();
        listener = std::make_unique<PcmClapListener>(
            std::move(owned),
            ClapCallbacks{[this] { ++detected; }, [this](const QString& e) { errors << e; }});
    }
    bool start() {
        auto outcome = testing::start(listener->start());
        EXPECT_TRUE(outcome->done);
        return outcome->value.value_or(false);
    }
    void feed(const Signal& signal) { Q_EMIT source->pcm(synthesize(signal)); }

    FakePcmSource* source = nullptr;
    std::unique_ptr<PcmClapListener> listener;
    int detected = 0;
    QStringList errors;
};

TEST_F(ListenerFixture, StartsOnceAndReportsClapsWhileListening) {
    EXPECT_TRUE(start());
    EXPECT_TRUE(start());
    EXPECT_EQ(source->starts, 1);
    EXPECT_TRUE(listener->listening());

    feed({{Sound::quiet, 30}, {Sound::clap, 1}, {Sound::quiet, 10}});
    EXPECT_EQ(detected, 1);

    listener->stop();
    EXPECT_FALSE(listener->listening());
    EXPECT_FALSE(source->recording);
    feed({{Sound::quiet, 30}, {Sound::clap, 1}, {Sound::quiet, 10}});
    EXPECT_EQ(detected, 1);
}

TEST_F(ListenerFixture, EachStartWarmsUpAgain) {
    ASSERT_TRUE(start());
    feed({{Sound::quiet, 40}});
    listener->stop();
    ASSERT_TRUE(start());
    // Straight after the restart this onset falls into the warm-up.
    feed({{Sound::quiet, 5}, {Sound::clap, 1}, {Sound::quiet, 20}});
    EXPECT_EQ(detected, 0);
}

TEST_F(ListenerFixture, RefusalAndLaterFailureMakeTheMicrophoneUnavailable) {
    source->refuse = true;
    EXPECT_FALSE(start());
    EXPECT_FALSE(listener->listening());
    EXPECT_EQ(errors, QStringList{"microphone permission denied"});

    source->refuse = false;
    ASSERT_TRUE(start());
    Q_EMIT source->failed("device unplugged");
    EXPECT_FALSE(listener->listening());
    EXPECT_FALSE(source->recording);
    EXPECT_EQ(errors.size(), 2);
    EXPECT_EQ(errors.last(), "device unplugged");
    // Nothing more reaches the detector after the failure.
    feed({{Sound::quiet, 30}, {Sound::clap, 1}, {Sound::quiet, 10}});
    EXPECT_EQ(detected, 0);
}

TEST(QtMicrophone, NoInputDeviceIsARefusal) {
    if (!QMediaDevices::defaultAudioInput().isNull()) GTEST_SKIP() << "this machine has a microphone";
    QtMicrophone microphone;
    try {
        microphone.start();
        FAIL() << "started without a device";
    } catch (const PcmSourceError& error) {
        EXPECT_STREQ(error.what(), "microphone permission denied");
    }
    EXPECT_FALSE(microphone.isRecording());
}

std::vector<std::int16_t> samples16(const QByteArray& pcm) {
    std::vector<std::int16_t> samples;
    for (qsizetype at = 0; at + 1 < pcm.size(); at += 2)
        samples.push_back(static_cast<std::int16_t>(static_cast<std::uint8_t>(pcm[at]) |
                                                    (static_cast<std::uint8_t>(pcm[at + 1]) << 8)));
    return samples;
}

TEST(QtMicrophone, DeviceFormatsAreConvertedTo16kMono) {
    // 48 kHz stereo floats: left 0.5, right -0.25 gives mono 0.125.
    QAudioFormat format;
    format.setSampleRate(48000);
    format.setChannelCount(2);
    format.setSampleFormat(QAudioFormat::Float);
    QByteArray input;
    for (int i = 0; i < 48000; ++i) {
        const float frame[2] = {0.5f, -0.25f};
        input.append(reinterpret_cast<const char*>(frame), sizeof frame);
    }
    const QByteArray whole = Pcm16kConverter(format).convert(input);
    // In two uneven halves, as the device hands it over.
    Pcm16kConverter converter(format);
    QByteArray out = converter.convert(input.left(8 * 241));
    out += converter.convert(input.mid(8 * 241));
    EXPECT_EQ(out, whole);
    // One second in, one second out, less the filter's millisecond.
    const std::vector<std::int16_t> samples = samples16(out);
    EXPECT_NEAR(static_cast<double>(samples.size()), 16000.0, 20.0);
    for (const std::int16_t sample : samples) ASSERT_EQ(sample, 4096);
}

double zeroCrossingRate(const std::vector<std::int16_t>& samples) {
    int crossings = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) crossings += (samples[i] >= 0) != (samples[i - 1] >= 0);
    return samples.empty() ? 0.0 : static_cast<double>(crossings) / static_cast<double>(samples.size());
}

double rootMeanSquare(const std::vector<std::int16_t>& samples) {
    double sum = 0.0;
    for (const std::int16_t s : samples) sum += (s / 32768.0) * (s / 32768.0);
    return samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

// A device at its own rate: what the detector hears of a sound above 8 kHz
// must not be its fold-back into the band.
TEST(QtMicrophone, DownsamplingKeepsSoundAbove8kHzOutOfTheBand) {
    struct Tone {
        double hz;
        double amplitude;
    };
    struct Case {
        const char* name;
        int rate;
        std::vector<Tone> tones;
        double rms;
        double zeroCrossingRate;
    };
    // What a tone of amplitude 0.5 leaves, alone or under a whistle.
    const double halfScaleToneRms = 0.5 / std::sqrt(2.0);
    const Case cases[] = {
        // A 150 Hz tone crosses zero 300 times a second: 0.019 per sample.
        {"a dull thump with a 12 kHz whistle, 48 kHz",
         48000,
         {{150, 0.5}, {12000, 0.3}},
         halfScaleToneRms,
         0.019},
        {"a dull thump with a 12 kHz whistle, 44.1 kHz",
         44100,
         {{150, 0.5}, {12000, 0.3}},
         halfScaleToneRms,
         0.019},
        {"a dull thump with a 9 kHz whistle, 96 kHz",
         96000,
         {{150, 0.5}, {9000, 0.3}},
         halfScaleToneRms,
         0.019},
        {"a 12 kHz whistle alone, 48 kHz", 48000, {{12000, 0.5}}, 0.0, -1},
        {"a bright 2 kHz tone passes, 48 kHz", 48000, {{2000, 0.5}}, halfScaleToneRms, 0.25},
        {"a bright 2 kHz tone passes, 44.1 kHz", 44100, {{2000, 0.5}}, halfScaleToneRms, 0.25},
        {"a 5 kHz tone passes, 48 kHz", 48000, {{5000, 0.5}}, halfScaleToneRms, 0.625},
    };
    for (const Case& c : cases) {
        QAudioFormat format;
        format.setSampleRate(c.rate);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Float);
        QByteArray input;
        for (int i = 0; i < c.rate / 4; ++i) {
            double x = 0.0;
            // Off their zero crossings, so no tone is picked only at its zeros.
            for (const Tone& tone : c.tones)
                x += tone.amplitude * std::sin(2.0 * std::numbers::pi * tone.hz * i / c.rate + 0.3);
            const auto sample = static_cast<float>(x);
            input.append(reinterpret_cast<const char*>(&sample), sizeof sample);
        }
        const std::vector<std::int16_t> out = samples16(Pcm16kConverter(format).convert(input));
        ASSERT_GT(out.size(), 3000u) << c.name;
        EXPECT_NEAR(rootMeanSquare(out), c.rms, 0.05 * halfScaleToneRms) << c.name;
        if (c.zeroCrossingRate >= 0) {
            EXPECT_NEAR(zeroCrossingRate(out), c.zeroCrossingRate, 0.01) << c.name;
            EXPECT_EQ(zeroCrossingRate(out) > ClapDetector::onsetZeroCrossingRate,
                      c.zeroCrossingRate > ClapDetector::onsetZeroCrossingRate)
                << c.name;
        }
    }
}

}  // namespace
}  // namespace korvanta
