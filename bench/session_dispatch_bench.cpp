// A "room_state" frame with a 1,000-item queue on its way to the room
// notifier. The whole way: decode + dispatch, once decoded inline on the
// event loop and once on the background worker (with the hop back to the
// loop). And the hand-off alone: a decoded message given to the session's
// dispatch until the room notifier holds it (the previous room let go
// included), which is what the event loop pays when the worker decodes.
// The same hand-off for the library: a "library_state" of 10,000 tracks, and
// a "library_delta" changing one track of such a library.

#include "../tests/protocol/model_fixtures.h"
#include "../tests/support/session_notifiers_set.h"
#include "platform/clock.h"
#include "state/library_notifier.h"
#include "state/protocol_messages.h"
#include "state/room_notifier.h"
#include "state/session_notifiers.h"
#include "ws/frame_decode_chain.h"
#include "ws/push_dispatch.h"
#include "ws/ws_client.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

using namespace korvanta;

QString roomStateFrame(int items) {
    protocol::Room room;
    room.id = "room-1";
    room.name = "Saturday practice";
    room.hostUserId = "u1";
    room.masterDeviceId = "device-1";
    room.masterConnId = "conn-1";
    room.createdAt = 1'700'000'000'000;
    for (int i = 0; i < items; ++i) {
        protocol::UploadTrack track;
        track.id = "track-" + std::to_string(i);
        track.userId = "u1";
        track.title = "A waltz with a reasonably long title " + std::to_string(i);
        track.artist = "Some Orchestra";
        track.durationMs = 180'000 + i;
        track.detectedBpm = 84.5;
        track.createdAt = 1'700'000'000'000 + i;
        track.blobSha = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
        protocol::QueueItem item;
        item.id = "item-" + std::to_string(i);
        item.addedByUserId = "u1";
        item.addedAt = 1'700'000'000'000 + i;
        item.track = protocol::Track(track);
        item.roundName = "Round 1";
        room.queue.push_back(std::move(item));
    }
    room.activeItemId = "item-0";
    protocol::RoomState state;
    state.room = std::move(room);
    return QString::fromStdString(state.toJson());
}

using AllNotifiers = korvanta::testing::SessionNotifiersSet;

void dispatchFrame(benchmark::State& state, qsizetype threshold) {
    const QString frame = roomStateFrame(1000);
    AllNotifiers notifiers;
    const auto refs = notifiers.refs();
    int delivered = 0;
    FrameDecodeChain<protocol::ServerToClientMessage> chain(
        &WsClient::decodeFrame,
        [&](FrameOutcome<protocol::ServerToClientMessage> outcome) {
            if (outcome.value) deliverPush(refs, std::move(*outcome.value));
            ++delivered;
        },
        threshold);
    for (auto _ : state) {
        const int before = delivered;
        chain.push(frame);
        while (delivered == before) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        benchmark::DoNotOptimize(notifiers.room.value());
    }
    state.counters["frame_chars"] = static_cast<double>(frame.size());
}

void BM_RoomStateInline(benchmark::State& state) {
    dispatchFrame(state, std::numeric_limits<qsizetype>::max());
}
void BM_RoomStateWorker(benchmark::State& state) {
    dispatchFrame(state, 0);
}

// From a decoded message to the notifier holding it; each round replaces
// the value of the round before, as a push does. `first` is pushed once
// before the rounds (the library a delta applies to).
void handOff(benchmark::State& state, const std::string& text, const std::string& first = {}) {
    AllNotifiers notifiers;
    const auto refs = notifiers.refs();
    deliverPush(refs, WsClient::decodeFrame(first.empty() ? text : first));
    for (auto _ : state) {
        state.PauseTiming();
        auto message = WsClient::decodeFrame(text);
        state.ResumeTiming();
        deliverPush(refs, std::move(message));
        benchmark::DoNotOptimize(notifiers.room.value());
        benchmark::DoNotOptimize(notifiers.library.value());
    }
    state.counters["frame_chars"] = static_cast<double>(text.size());
}

void BM_RoomStateHandOff(benchmark::State& state) {
    handOff(state, roomStateFrame(1000).toStdString());
}
// Every key of every item set (tracks of the four sources, random sources
// with pools, round, heat and social names), as the decode benchmark has it.
void BM_RoomStateHandOffEveryKey(benchmark::State& state) {
    handOff(state, R"({"type":"room_state","room":)" + testing::fixtures::roomJson(1'000) + "}");
}

// 10,000 tracks (the four sources taking turns) in 500 folders.
std::string libraryStateFrame() {
    return R"({"type":"library_state","library":)" + testing::fixtures::libraryJson(10'000, 500) + "}";
}

void BM_LibraryStateHandOff(benchmark::State& state) {
    handOff(state, libraryStateFrame());
}
// One track of the 10,000 sent again, the rest left as they are.
void BM_LibraryDeltaOneTrackHandOff(benchmark::State& state) {
    const std::string track = testing::fixtures::trackFrame("upload", 5'000, "f0").text();
    const std::string delta = R"({"type":"library_delta","userId":"u1","folderUpserts":[],"trackUpserts":[)" +
                              track + R"(],"folderDeletes":[],"trackDeletes":[]})";
    handOff(state, delta, libraryStateFrame());
}

BENCHMARK(BM_RoomStateInline)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_RoomStateWorker)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_RoomStateHandOff)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_RoomStateHandOffEveryKey)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_LibraryStateHandOff)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_LibraryDeltaOneTrackHandOff)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
