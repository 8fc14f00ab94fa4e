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

TEST(QtMicrophone, DeviceFormatsAreConvertedTo16kMono) {
    // 48 kHz stereo floats: left 0.5, right -0.25 gives mono 0.125.
    QAudioFormat format;
    format.setSampleRate(48000);
    format.setChannelCount(2);
    format.setSampleFormat(QAudioFormat::Float);
    QByteArray input;
    for (int i = 0; i < 480; ++i) {
        const float frame[2] = {0.5f, -0.25f};
        input.append(reinterpret_cast<const char*>(frame), sizeof frame);
    }
    double phase = 0.0;
    // In two uneven halves, as the device hands it over.
    QByteArray out = convertToPcm16Mono16k(input.left(8 * 241), format, phase);
    out += convertToPcm16Mono16k(input.mid(8 * 241), format, phase);
    ASSERT_EQ(out.size(), 160 * 2);
    const auto first = static_cast<std::int16_t>(static_cast<std::uint8_t>(out[0]) | (out[1] << 8));
    EXPECT_EQ(first, 4096);
}

}  // namespace
}  // namespace korvanta
