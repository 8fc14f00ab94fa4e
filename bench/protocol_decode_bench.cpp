// Decoding the two largest server frames, side by side with what a Qt client
// would use (QJsonDocument) and with simdjson's bare parse (the floor).
// Run a release build: build/<dir>/bench/protocol_decode_bench

#include "../tests/protocol/model_fixtures.h"
#include "protocol/server_messages.h"

#include <benchmark/benchmark.h>
#include <simdjson.h>
#include <QByteArray>
#include <QJsonDocument>

#include <string>

namespace {

using korvanta::protocol::LibraryState;
using korvanta::protocol::RoomState;
using korvanta::protocol::ServerToClientMessage;
namespace fixtures = korvanta::testing::fixtures;

// 10,000 tracks (the four sources taking turns) in 500 folders.
const std::string& libraryFrame() {
    static const std::string text =
        R"({"type":"library_state","library":)" + fixtures::libraryJson(10'000, 500) + "}";
    return text;
}

// A room with a 1,000-item queue.
const std::string& roomFrame() {
    static const std::string text = R"({"type":"room_state","room":)" + fixtures::roomJson(1'000) + "}";
    return text;
}

void fullDecode(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        auto message = ServerToClientMessage::fromJson(text);
        benchmark::DoNotOptimize(message);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["frame_MB"] = static_cast<double>(text.size()) / 1e6;
}

void qtParse(benchmark::State& state, const std::string& text) {
    const QByteArray bytes(text.data(), static_cast<qsizetype>(text.size()));
    for (auto _ : state) {
        QJsonDocument document = QJsonDocument::fromJson(bytes);
        benchmark::DoNotOptimize(document);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// The same call our decode starts with: the text comes as a view without
// padding, so the parser copies it into its own padded buffer first. (Given
// a std::string with spare capacity, simdjson would skip that copy and the
// floor would no longer be the one our decode stands on.)
void bareParse(benchmark::State& state, const std::string& text) {
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element root;
        if (parser.parse(text.data(), text.size()).get(root) != simdjson::SUCCESS) {
            state.SkipWithError("parse failed");
            break;
        }
        benchmark::DoNotOptimize(root);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_LibraryState_FullDecode(benchmark::State& state) {
    fullDecode(state, libraryFrame());
}
void BM_LibraryState_QJsonDocument(benchmark::State& state) {
    qtParse(state, libraryFrame());
}
void BM_LibraryState_SimdjsonBareParse(benchmark::State& state) {
    bareParse(state, libraryFrame());
}
void BM_RoomState_FullDecode(benchmark::State& state) {
    fullDecode(state, roomFrame());
}
void BM_RoomState_QJsonDocument(benchmark::State& state) {
    qtParse(state, roomFrame());
}
void BM_RoomState_SimdjsonBareParse(benchmark::State& state) {
    bareParse(state, roomFrame());
}

BENCHMARK(BM_LibraryState_FullDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryState_QJsonDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryState_SimdjsonBareParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoomState_FullDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoomState_QJsonDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoomState_SimdjsonBareParse)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
