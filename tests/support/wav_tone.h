#pragma once

#include <QByteArray>

namespace korvanta::testing {

// A sine tone as a 16-bit mono PCM WAV file: real audio the engine decodes,
// small enough to keep in memory and serve from the test server.
QByteArray makeWavTone(int durationMs, double frequencyHz = 440.0, int sampleRate = 8000);

}  // namespace korvanta::testing
