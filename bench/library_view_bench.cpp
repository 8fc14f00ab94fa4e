// The library browser's work on the interface thread for a large library:
// from a library pushed to the notifier to the body's rows ready, one search
// keystroke, and the screen's frames while its rows or tiles scroll.
// 10,000 tracks, either in 500 folders of 20 or all in one folder.

#include "composition/qml_modules.h"
#include "library_fakes.h"
#include "screens/library/library_body_model.h"
#include "screens/library/library_screen_controller.h"
#include "screens/library/library_view_cache.h"
#include "state/library_notifier.h"
#include "support/frame_bench.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>

#include <clocale>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace korvanta;
using namespace korvanta::library;
namespace testing = korvanta::library::testing;

const char* const kDances[] = {"Salsa",   "Bachata",  "Cha cha", "Rumba",      "Samba",
                               "Jive",    "Waltz",    "Tango",   "Foxtrot",    "Quickstep",
                               "Kizomba", "Merengue", "Swing",   "Paso doble", "Mambo"};
const char* const kArtists[] = {"Celia Cruz",      "Romeo Santos",    "Marc Anthony", "Frank Sinatra",
                                "Ella Fitzgerald", "Buena Vista",     "Shakira",      "Michael Bublé",
                                "Adele",           "Juan Luis Guerra"};

template <class Kind>
protocol::Track makeTrack(int i, std::optional<std::string> folderId) {
    Kind t;
    t.id = "t" + std::to_string(i);
    t.userId = "u1";
    t.folderId = std::move(folderId);
    t.sortOrder = i;
    t.title = std::string(kDances[i % 15]) + " song " + std::to_string(i);
    t.artist = kArtists[i % 10];
    t.durationMs = 150'000 + (i * 7919) % 120'000;
    if (i % 5 != 0) t.detectedBpm = 90.0 + (i * 37) % 110 + 0.25 * (i % 4);
    if (i % 17 == 0) t.targetBpm = 120;
    return protocol::Track(std::move(t));
}

// 10,000 tracks; `folders` of them hold the tracks in turn.
protocol::Library library(int folders) {
    protocol::Library lib;
    lib.userId = "u1";
    for (int f = 0; f < folders; ++f) {
        protocol::Folder folder;
        folder.id = "f" + std::to_string(f);
        folder.userId = "u1";
        folder.name = std::string(kDances[f % 15]) + " " + std::to_string(f);
        if (f >= 15) folder.parentId = "f" + std::to_string(f % 15);  // a second level under the dances
        folder.sortOrder = f;
        lib.folders.push_back(std::move(folder));
    }
    for (int i = 0; i < 10'000; ++i) {
        const auto folder = "f" + std::to_string(i % folders);
        switch (i % 4) {
            case 0:
                lib.tracks.push_back(makeTrack<protocol::SpotifyTrack>(i, folder));
                break;
            case 1:
                lib.tracks.push_back(makeTrack<protocol::YouTubeTrack>(i, folder));
                break;
            default:
                lib.tracks.push_back(makeTrack<protocol::UploadTrack>(i, folder));
                break;
        }
    }
    return lib;
}

double p95(const std::vector<double>& values) {
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    return sorted[static_cast<std::size_t>(0.95 * static_cast<double>(sorted.size() - 1))];
}

// From LibraryNotifier::set to the body's rows: the library pushed whole,
// the folder's contents worked out, the rows into the model, either a
// screen's first (empty) model or one showing the previous push. Arguments:
// folders (the root of 500, or the one folder of 10,000 tracks), tiles,
// first open.
void BM_Open(benchmark::State& state) {
    const int folders = static_cast<int>(state.range(0));
    const bool grid = state.range(1) != 0;
    const bool firstOpen = state.range(2) != 0;
    const protocol::Library lib = library(folders);
    const FolderId open = folders == 1 ? FolderId("f0") : FolderId();
    QObject owner;
    LibraryNotifier notifier(&owner);
    auto cache = std::make_unique<LibraryViewCache>();
    auto model = std::make_unique<LibraryBodyModel>();
    BodyInputs in;
    in.folder = open;
    in.grid = grid;
    in.columns = 5;
    int n = 0;
    for (auto _ : state) {
        // A library decoded anew for every push; only the hand-over and
        // what follows it are timed.
        protocol::Library copy = lib;
        copy.tracks.push_back(makeTrack<protocol::UploadTrack>(10'000 + ++n, open));
        if (firstOpen) {
            // A screen opened on this library: nothing worked out yet.
            cache = std::make_unique<LibraryViewCache>();
            model = std::make_unique<LibraryBodyModel>();
        }
        const auto start = std::chrono::steady_clock::now();
        notifier.set(std::move(copy));
        in.library = cache->adopt(notifier.value());
        model->update(in, cache->contents(open));
        benchmark::DoNotOptimize(model->rowCount());
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["rows"] = model->rowCount();
}
BENCHMARK(BM_Open)
    ->ArgsProduct({{500, 1}, {0, 1}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// One delta of one track: exactly its row changes.
void BM_DeltaOneTrack(benchmark::State& state) {
    const int folders = static_cast<int>(state.range(0));
    const FolderId open = folders == 1 ? FolderId("f0") : FolderId("f1");
    QObject owner;
    LibraryNotifier notifier(&owner);
    notifier.set(library(folders));
    LibraryViewCache cache;
    LibraryBodyModel model;
    BodyInputs in;
    in.folder = open;
    in.library = cache.adopt(notifier.value());
    model.update(in, cache.contents(open));
    int n = 0;
    for (auto _ : state) {
        protocol::LibraryDelta delta;
        delta.userId = "u1";
        auto t = makeTrack<protocol::UploadTrack>(1, *open);
        protocol::UploadTrack changed = *t.as<protocol::UploadTrack>();
        changed.title = "Renamed " + std::to_string(++n);
        delta.trackUpserts.push_back(protocol::Track(std::move(changed)));
        notifier.applyDelta(std::move(delta));
        in.library = cache.adopt(notifier.value());
        model.update(in, cache.contents(open));
    }
}
BENCHMARK(BM_DeltaOneTrack)->Arg(500)->Arg(1)->Unit(benchmark::kMicrosecond);

// One keystroke of the search over the whole library, the index already
// built for the library shown; p95 over single runs.
void BM_Search(benchmark::State& state, const char* query) {
    static const auto lib = std::make_shared<const protocol::Library>(library(500));
    static const LibrarySearchIndex index(lib);
    std::vector<double> runs;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const auto results = index.search(QString::fromUtf8(query));
        benchmark::DoNotOptimize(results.tracks.size());
        runs.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["p95_ms"] = p95(runs);
}
BENCHMARK_CAPTURE(BM_Search, a, "a")->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK_CAPTURE(BM_Search, 128, "128")->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK_CAPTURE(BM_Search, salsa, "salsa")->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK_CAPTURE(BM_Search, zzz, "zzz")->Unit(benchmark::kMillisecond)->Iterations(200);

// The index itself, built once per library shown on the first keystroke.
void BM_SearchIndexBuild(benchmark::State& state) {
    const auto lib = std::make_shared<const protocol::Library>(library(500));
    for (auto _ : state) {
        LibrarySearchIndex index(lib);
        benchmark::DoNotOptimize(&index);
    }
}
BENCHMARK(BM_SearchIndexBuild)->Unit(benchmark::kMillisecond);

// The items under `root`, itself included: Qt Quick walks every one of a
// list's items each time the list moves, whether shown, hidden or parked.
int countItems(QQuickItem* root) {
    int count = 1;
    for (QQuickItem* child : root->childItems()) count += countItems(child);
    return count;
}

// The library screen over the one folder of 10,000 tracks (one's own
// library, outside a room), offscreen in a window of its own.
struct OffscreenScreen {
    // Holds the library before the controller is made on it.
    struct Viewed {
        Viewed() {
            AsyncValue<std::optional<ViewedLibraryState>> value;
            value.status = decltype(value)::Status::finished;
            value.value = ViewedLibraryState{std::make_shared<const protocol::Library>(library(1)), "u1", "U", true,
                                             true, {}};
            notifier.set(value);
        }
        LibraryScreenInputs inputs() {
            LibraryScreenInputs in;
            in.viewed = {&notifier, [this] { return notifier.value(); }};
            return in;
        }
        ValueNotifier<AsyncValue<std::optional<ViewedLibraryState>>> notifier;
    };

    OffscreenScreen() { engine.addImportPath(QStringLiteral("qrc:/qt/qml")); }
    // The window, or none with the benchmark told why.
    QQuickWindow* load(benchmark::State& state) {
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQuick
            import QtQuick.Controls
            import QtQuick.Controls.Material
            import Korvanta.Ui
            import Korvanta.Library
            ApplicationWindow {
                id: window
                required property LibraryScreenController controller
                visible: true
                color: Theme.surface
                Material.theme: Material.Dark
                LibraryScreen { anchors.fill: parent; controller: window.controller }
            })",
                          QUrl());
        window.reset(qobject_cast<QQuickWindow*>(component.createWithInitialProperties(
            {{QStringLiteral("controller"), QVariant::fromValue(&controller)}})));
        if (!window) state.SkipWithError(qPrintable(component.errorString()));
        return window.get();
    }

    Viewed viewed;
    testing::RecordingRoomCommands commands;
    testing::ScriptedDialogs dialogs;
    testing::RecordingFeedback feedback;
    LibraryScreenController controller{viewed.inputs(), LibraryScreenTools{commands, dialogs, feedback}};
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
};

// The screen over the one folder of 10,000 tracks, offscreen, as rows
// (600 px) or tiles (1280 px), scrolled +120 px a frame down and back.
void BM_Scroll(benchmark::State& state) {
    const bool tiles = state.range(0) != 0;
    OffscreenScreen screen;
    screen.controller.navigation()->openFolder(QStringLiteral("f0"));
    QQuickWindow* window = screen.load(state);
    if (!window) return;
    window->resize(tiles ? 1280 : 600, 800);
    QQuickItem* list = nullptr;
    for (QQuickItem* item : window->findChildren<QQuickItem*>()) {
        if (item->objectName() == QStringLiteral("libraryBody")) list = item;
    }
    if (!list) {
        state.SkipWithError("the screen has no \"libraryBody\"");
        return;
    }
    bench::FrameTimer timer(*window);
    const auto range = [&] { return list->property("contentHeight").toDouble() - list->height(); };
    for (int i = 0; i < 50 && range() <= 0; ++i) timer.frame();
    if (range() <= 0) {
        state.SkipWithError("nothing to scroll");
        return;
    }
    bench::ScrollSweep sweep(range(), 120);
    std::vector<double> frames;
    // The screen's first frame builds every row in view: that is opening
    // it, reported on its own, not a frame of the scroll.
    const double firstFrameMs = timer.frame();
    timer.restart();
    for (auto _ : state) {
        // What the list let go is deleted at the start of the next frame,
        // as the app's event loop does.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        list->setProperty("contentY", sweep.next());
        bench::timeFrame(state, timer, frames);
    }
    state.counters["tiles"] = tiles;
    state.counters["first_frame_ms"] = firstFrameMs;
    if (auto* content = list->property("contentItem").value<QQuickItem*>())
        state.counters["list_items"] = countItems(content);
    bench::reportFrames(state, std::move(frames));
}
BENCHMARK(BM_Scroll)->Arg(0)->Arg(1)->UseManualTime()->Iterations(600)->Unit(benchmark::kMillisecond);

// The longest stretches the GUI thread is held when a person opens the one
// folder of 10,000 tracks from the root, types a search in it a key at a
// time and clears it, on the screen offscreen (tiles, 1280 px). A stretch is
// either the call a click or a key makes (the model's rows, the list told
// of them) or one frame after it (layout of the rows in view, drawing),
// each of which the app's event loop runs without a break. Per action the
// longest of them; the longest over all actions as `worst_ms`.
void BM_OpenAndSearchStalls(benchmark::State& state) {
    OffscreenScreen screen;
    QQuickWindow* window = screen.load(state);
    if (!window) return;
    window->resize(1280, 800);
    bench::FrameTimer timer(*window);
    for (int i = 0; i < 10; ++i) timer.frame();

    struct Action {
        const char* name;
        std::function<void()> act;
    };
    auto* navigation = screen.controller.navigation();
    const std::vector<Action> actions{
        {"open", [&] { navigation->openFolder(QStringLiteral("f0")); }},
        {"key1", [&] { navigation->setSearchText(QStringLiteral("s")); }},
        {"key2", [&] { navigation->setSearchText(QStringLiteral("sa")); }},
        {"key3", [&] { navigation->setSearchText(QStringLiteral("sal")); }},
        {"clear", [&] { navigation->clearSearch(); }},
        {"root", [&] { navigation->openRoot(); }},
    };
    std::vector<std::vector<double>> longest(actions.size());
    for (auto _ : state) {
        double worst = 0;
        for (std::size_t a = 0; a < actions.size(); ++a) {
            QElapsedTimer call;
            call.start();
            actions[a].act();
            double stretch = static_cast<double>(call.nsecsElapsed()) / 1e6;
            // The frames that lay out and draw what the call changed.
            timer.restart();
            for (int f = 0; f < 4; ++f) stretch = std::max(stretch, timer.frame());
            longest[a].push_back(stretch);
            worst = std::max(worst, stretch);
        }
        state.SetIterationTime(worst / 1000.0);
    }
    double worst = 0;
    for (std::size_t a = 0; a < actions.size(); ++a) {
        std::sort(longest[a].begin(), longest[a].end());
        const double median = longest[a][longest[a].size() / 2];
        state.counters[std::string(actions[a].name) + "_ms"] = median;
        worst = std::max(worst, median);
    }
    state.counters["worst_ms"] = worst;
}
BENCHMARK(BM_OpenAndSearchStalls)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    korvanta::bench::prepareFrameTiming();
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    for (const char* font :
         {":/fonts/opentype/inter/Inter-Regular.otf", ":/fonts/opentype/inter/Inter-Medium.otf",
          ":/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"}) {
        QFontDatabase::addApplicationFont(QString::fromLatin1(font));
    }
    QQuickStyle::setStyle(QStringLiteral("Material"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
