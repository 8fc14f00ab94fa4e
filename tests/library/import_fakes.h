#pragma once

// A scripted stand-in for the import's sheets.

#include "screens/library/library_import.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace korvanta::library::testing {

// Answers the import's questions from a script; an unscripted one is
// dismissed. Records what the sheets were opened with.
class ScriptedImportDialogs final : public ImportDialogs {
public:
    std::deque<std::optional<ImportTargetChoice>> targets;
    std::deque<std::optional<PickResult>> folders;
    std::deque<std::optional<bool>> modes;
    std::vector<QueueTile> shownTargets;
    std::vector<std::optional<std::string>> shownInitial;
    int modeAsked = 0;

    QCoro::Task<std::optional<ImportTargetChoice>> chooseImportTarget(QueueTile queue) override {
        shownTargets.push_back(queue);
        co_return take(targets);
    }
    QCoro::Task<std::optional<PickResult>> pickImportFolder(std::vector<protocol::Folder>,
                                                            std::optional<std::string> initial) override {
        shownInitial.push_back(initial);
        co_return take(folders);
    }
    QCoro::Task<std::optional<bool>> chooseSpotifyImportMode() override {
        ++modeAsked;
        co_return take(modes);
    }

private:
    template <class T>
    static std::optional<T> take(std::deque<std::optional<T>>& script) {
        if (script.empty()) return std::nullopt;
        auto next = script.front();
        script.pop_front();
        return next;
    }
};

}  // namespace korvanta::library::testing
