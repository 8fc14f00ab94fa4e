// The library search's first keystroke over a shared library built to hurt:
// one chain of folders 20,000 deep (every folder inside the one before),
// a track in each. The first search builds the index and searches it; the
// figures are its time and what it adds to the process's memory (resident
// set after, and the high-water mark while it ran).

#include "screens/library/library_search.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QString>

#include <memory>
#include <string>

namespace {

using namespace korvanta;

std::shared_ptr<const protocol::Library> deepChain(int depth) {
    auto library = std::make_shared<protocol::Library>();
    library->userId = "u1";
    library->folders.reserve(static_cast<std::size_t>(depth));
    for (int i = 0; i < depth; ++i) {
        protocol::Folder folder;
        folder.id = "f" + std::to_string(i);
        folder.userId = "u1";
        folder.name = "Level " + std::to_string(i);
        if (i > 0) folder.parentId = "f" + std::to_string(i - 1);
        library->folders.push_back(std::move(folder));
        protocol::UploadTrack track;
        track.id = "t" + std::to_string(i);
        track.userId = "u1";
        track.folderId = "f" + std::to_string(i);
        track.blobSha = "sha";
        track.title = "Song " + std::to_string(i);
        library->tracks.emplace_back(std::move(track));
    }
    return library;
}

// In kB, from the kernel's own account of this process.
long statusKb(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key)) return line.mid(key.size()).trimmed().split(' ').front().toLong();
    }
    return 0;
}

void resetPeak() {
    // Writing 5 to clear_refs resets the high-water mark (Linux 4.0+).
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

void BM_FirstSearchOfADeepChain(benchmark::State& state) {
    const auto library = deepChain(static_cast<int>(state.range(0)));
    double peakMb = 0;
    double keptMb = 0;
    for (auto _ : state) {
        resetPeak();
        const long before = statusKb("VmRSS");
        auto index = std::make_unique<library::LibrarySearchIndex>(library);
        // Matches every folder by its path: the most work a keystroke asks.
        const auto results = index->search(QStringLiteral("level 1"));
        benchmark::DoNotOptimize(results.folders.data());
        peakMb = std::max(peakMb, (statusKb("VmHWM") - before) / 1024.0);
        keptMb = std::max(keptMb, (statusKb("VmRSS") - before) / 1024.0);
    }
    state.counters["peak_MB"] = peakMb;
    state.counters["kept_MB"] = keptMb;
}
BENCHMARK(BM_FirstSearchOfADeepChain)->Arg(10'000)->Arg(20'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
