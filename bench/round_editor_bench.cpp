// The round editor opened on a round of many slots, and a push of that round
// while it is open: the editor's model and its cards, without the view.
// A round a member can fill must cost time and memory in proportion to its
// slots. "MB held" is what the open editor keeps allocated.

#include "core/notifier.h"
#include "fake_clock.h"
#include "fake_practice_commands.h"
#include "screens/practice/round_editor_model.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace korvanta;
using namespace korvanta::practice;

std::vector<protocol::RoundTemplate> roundsWith(int slots) {
    protocol::RoundTemplate round;
    round.id = "r1";
    round.userId = "ann";
    round.name = "Final";
    round.defaultBreakMs = 15'000;
    for (int i = 0; i < slots; ++i) {
        const std::string id = "slot-" + std::to_string(i);
        protocol::RoundSlot slot{id,
                                 round.id,
                                 static_cast<double>(i),
                                 "Waltz " + std::to_string(i),
                                 std::nullopt,
                                 0,
                                 std::nullopt,
                                 std::nullopt,
                                 protocol::RoundSlotSourceFolder{"folder-" + std::to_string(i % 40)},
                                 0};
        round.slots.push_back(std::move(slot));
    }
    return {std::move(round)};
}

struct Editor {
    explicit Editor(int slots) : rounds(roundsWith(slots)) {
        inputs.rounds = {&pushes, [this] { return rounds; }};
    }
    std::vector<protocol::RoundTemplate> rounds;
    Notifier pushes;
    RoundEditorInputs inputs;
    testing::FakeClock clock;
    testing::RecordingPracticeCommands commands;
};

double heldBytes() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

void BM_OpenRound(benchmark::State& state) {
    Editor editor(static_cast<int>(state.range(0)));
    double held = 0;
    for (auto _ : state) {
        const double before = heldBytes();
        auto model = std::make_unique<RoundEditorModel>(QStringLiteral("r1"), editor.inputs, editor.commands,
                                                        editor.clock);
        held = heldBytes() - before;
        benchmark::DoNotOptimize(model->slotCount());
    }
    state.counters["MB held"] = held / 1e6;
    state.SetComplexityN(state.range(0));
}

void BM_PushOpenRound(benchmark::State& state) {
    Editor editor(static_cast<int>(state.range(0)));
    RoundEditorModel model(QStringLiteral("r1"), editor.inputs, editor.commands, editor.clock);
    for (auto _ : state) {
        Q_EMIT editor.pushes.changed();
        benchmark::DoNotOptimize(model.slotCount());
    }
    state.SetComplexityN(state.range(0));
}

}  // namespace

BENCHMARK(BM_OpenRound)->Arg(1'000)->Arg(2'000)->Arg(10'000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_PushOpenRound)->Arg(1'000)->Arg(2'000)->Arg(10'000)->Unit(benchmark::kMillisecond)->Complexity();

BENCHMARK_MAIN();
