// Time from a "room_state" frame with a 1,000-item queue arriving to the room
// notifier holding it: decode + dispatch, once decoded inline on the event
// loop and once on the background worker (with the hop back to the loop).

#include "platform/clock.h"
#include "state/protocol_messages.h"
#include "state/room_notifier.h"
#include "ws/frame_decode_chain.h"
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

void dispatchFrame(benchmark::State& state, qsizetype threshold) {
    const QString frame = roomStateFrame(1000);
    QtClock clock;
    RoomNotifier room(clock);
    int delivered = 0;
    FrameDecodeChain<protocol::ServerToClientMessage> chain(
        &WsClient::decodeFrame,
        [&](FrameOutcome<protocol::ServerToClientMessage> outcome) {
            if (const auto* push = outcome.value ? outcome.value->as<protocol::RoomState>() : nullptr) {
                room.apply(push->room);
            }
            ++delivered;
        },
        threshold);
    for (auto _ : state) {
        const int before = delivered;
        chain.push(frame);
        while (delivered == before) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        benchmark::DoNotOptimize(room.value());
    }
    state.counters["frame_chars"] = static_cast<double>(frame.size());
}

void BM_RoomStateInline(benchmark::State& state) {
    dispatchFrame(state, std::numeric_limits<qsizetype>::max());
}
void BM_RoomStateWorker(benchmark::State& state) {
    dispatchFrame(state, 0);
}

BENCHMARK(BM_RoomStateInline)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_RoomStateWorker)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
