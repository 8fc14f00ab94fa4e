// What the round editor does on every library or playlists change: index
// the library once, then judge and describe each slot of the open round
// (whether it can play, its chip's title and track count, a new slot's
// label). A 20-slot round over 10,000 tracks in 500 folders.

#include "screens/practice/practice_sources.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace korvanta;
using namespace korvanta::practice;

// 25 top-level folders of 19 subfolders each (500 folders); 20 tracks per
// folder, every fourth a streaming track.
std::shared_ptr<const protocol::Library> makeLibrary() {
    protocol::Library library;
    library.userId = "ann";
    int folderNo = 0;
    for (int top = 0; top < 25; ++top) {
        const std::string topId = "f" + std::to_string(folderNo++);
        protocol::Folder f;
        f.id = topId;
        f.userId = "ann";
        f.name = "Dance " + std::to_string(top);
        library.folders.push_back(f);
        for (int sub = 0; sub < 19; ++sub) {
            protocol::Folder child;
            child.id = "f" + std::to_string(folderNo++);
            child.userId = "ann";
            child.parentId = topId;
            child.name = "Set " + std::to_string(sub);
            library.folders.push_back(child);
        }
    }
    int trackNo = 0;
    for (const auto& folder : library.folders) {
        for (int i = 0; i < 20; ++i, ++trackNo) {
            const std::string id = "t" + std::to_string(trackNo);
            if (trackNo % 4 == 3) {
                protocol::SpotifyTrack t;
                t.id = id;
                t.userId = "ann";
                t.folderId = folder.id;
                t.title = "Stream " + id;
                t.spotifyUri = "spotify:track:" + id;
                library.tracks.emplace_back(std::move(t));
            } else {
                protocol::UploadTrack t;
                t.id = id;
                t.userId = "ann";
                t.folderId = folder.id;
                t.title = "Song " + id;
                t.artist = "Artist";
                t.blobSha = "sha" + id;
                library.tracks.emplace_back(std::move(t));
            }
        }
    }
    return std::make_shared<const protocol::Library>(std::move(library));
}

std::shared_ptr<const std::vector<protocol::Playlist>> makePlaylists() {
    std::vector<protocol::Playlist> playlists(20);
    for (int i = 0; i < 20; ++i) {
        playlists[static_cast<std::size_t>(i)].id = "p" + std::to_string(i);
        playlists[static_cast<std::size_t>(i)].name = "Playlist " + std::to_string(i);
    }
    return std::make_shared<const std::vector<protocol::Playlist>>(std::move(playlists));
}

// Top-level dance folders (the deepest walks), subfolders, the whole
// library, tracks and playlists.
std::vector<protocol::RoundSlotSource> makeRound() {
    std::vector<protocol::RoundSlotSource> slots;
    for (int i = 0; i < 10; ++i)
        slots.emplace_back(protocol::RoundSlotSourceFolder{"f" + std::to_string(i * 20)});
    for (int i = 0; i < 4; ++i)
        slots.emplace_back(protocol::RoundSlotSourceFolder{"f" + std::to_string(i * 20 + 7)});
    slots.emplace_back(protocol::RoundSlotSourceFolder{});
    slots.emplace_back(protocol::RoundSlotSourceFolder{"missing"});
    slots.emplace_back(protocol::RoundSlotSourceTrack{"t9999"});
    slots.emplace_back(protocol::RoundSlotSourceTrack{"gone"});
    slots.emplace_back(protocol::RoundSlotSourcePlaylist{"p3"});
    slots.emplace_back(protocol::RoundSlotSourcePlaylist{"p99"});
    return slots;
}

// One library change: a new index, then every card's verdict, chip and label.
void BM_RoundAfterLibraryChange(benchmark::State& state) {
    const auto library = makeLibrary();
    const auto playlists = makePlaylists();
    const auto round = makeRound();
    for (auto _ : state) {
        const SourceIndex index(library, playlists);
        int playable = 0;
        for (const auto& source : round) {
            playable += index.resolvable(source) ? 1 : 0;
            auto chip = describeSource(source, index);
            auto label = deriveSlotLabel(source, index);
            benchmark::DoNotOptimize(chip);
            benchmark::DoNotOptimize(label);
        }
        benchmark::DoNotOptimize(playable);
    }
}
BENCHMARK(BM_RoundAfterLibraryChange)->Unit(benchmark::kMillisecond);

void BM_IndexBuildOnly(benchmark::State& state) {
    const auto library = makeLibrary();
    const auto playlists = makePlaylists();
    for (auto _ : state) {
        const SourceIndex index(library, playlists);
        benchmark::DoNotOptimize(&index);
    }
}
BENCHMARK(BM_IndexBuildOnly)->Unit(benchmark::kMillisecond);

// The same verdicts without an index: the plain passes over the folder list
// for every folder slot, as the rule reads.
void BM_RoundWithoutIndex(benchmark::State& state) {
    const auto library = makeLibrary();
    const auto playlists = makePlaylists();
    const auto round = makeRound();
    for (auto _ : state) {
        int playable = 0;
        for (const auto& source : round)
            playable += roundSlotResolvable(source, library.get(), *playlists) ? 1 : 0;
        benchmark::DoNotOptimize(playable);
    }
}
BENCHMARK(BM_RoundWithoutIndex)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
