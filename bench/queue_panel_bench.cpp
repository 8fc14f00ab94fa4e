// How long a room state of 1,000 grouped queue items takes to reach the
// queue list's rows, and how many row signals each kind of change costs. The
// goal is a quarter of a 16 ms frame per update, with signals in proportion
// to the change (none for the same queue, one for a move or a removal).

#include "screens/queue/queue_rows_model.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <string>

namespace {

using namespace korvanta;

protocol::Room bigRoom(int items) {
    protocol::Room room;
    room.id = "bench";
    for (int i = 0; i < items; ++i) {
        protocol::UploadTrack t;
        t.id = "t" + std::to_string(i);
        t.title = "Song " + std::to_string(i);
        t.artist = "Artist";
        t.durationMs = 90000 + i;
        t.detectedBpm = 120;
        protocol::QueueItem item;
        item.id = "q" + std::to_string(i);
        item.addedByUserId = "u";
        item.track = protocol::Track(t);
        // Heats of two rounds of five dances, with a social every 100 items.
        if (i % 100 < 90) {
            item.heatInstanceId = "h" + std::to_string(i / 20);
            item.roundInstanceId = "r" + std::to_string(i / 10);
            item.roundName = "Round";
        } else {
            item.socialInstanceId = "s" + std::to_string(i / 100);
        }
        room.queue.push_back(std::move(item));
    }
    room.activeItemId = "q500";
    return room;
}

struct Counting {
    explicit Counting(queue::QueueRowsModel& model) {
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, [this] { ++signals; });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [this] { ++signals; });
        QObject::connect(&model, &QAbstractItemModel::rowsMoved, [this] { ++signals; });
        QObject::connect(&model, &QAbstractItemModel::dataChanged, [this] { ++signals; });
    }
    long signals = 0;
};

enum class Change { same, move, removal, positionTick };

void BM_RoomStateToRows(benchmark::State& state) {
    const auto change = static_cast<Change>(state.range(0));
    const auto base = bigRoom(1000);
    auto other = base;
    std::int64_t otherPosition = 1000;
    switch (change) {
        case Change::same:
            break;
        case Change::move:
            std::rotate(other.queue.begin() + 10, other.queue.begin() + 11, other.queue.begin() + 900);
            break;
        case Change::removal:
            other.queue.erase(other.queue.begin() + 300);
            break;
        case Change::positionTick:
            otherPosition = 2000;
            break;
    }
    queue::CollapsedGroups collapsed;
    collapsed.toggle(queue::GroupKind::round, "r50");  // the playing round, so ticks reach its header
    queue::QueueRowsModel model;
    model.update(queue::buildQueueRows({&base, &collapsed, 1000, nullptr}));
    Counting counting(model);
    // Each update goes back and forth between the two states, so every one
    // is the change measured (a removal's way back is an insertion).
    bool toOther = true;
    for (auto _ : state) {
        if (toOther)
            model.update(queue::buildQueueRows({&other, &collapsed, otherPosition, nullptr}));
        else
            model.update(queue::buildQueueRows({&base, &collapsed, 1000, nullptr}));
        toOther = !toOther;
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.counters["row_signals"] =
        benchmark::Counter(static_cast<double>(counting.signals), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RoomStateToRows)
    ->ArgName("change")
    ->Arg(static_cast<int>(Change::same))
    ->Arg(static_cast<int>(Change::move))
    ->Arg(static_cast<int>(Change::removal))
    ->Arg(static_cast<int>(Change::positionTick))
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
