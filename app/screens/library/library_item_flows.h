#pragma once

// The changes the menus, the toolbar and the selection bar start: each asks
// its question (a confirmation, a name, a destination, a tempo), then sends
// the library's verb for the library shown when it started, whatever is
// shown by the time the answer comes. A flow ends quietly when the screen
// went while it asked; the verb it sent still completes.

#include "library_commands.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>
#include <string>

namespace korvanta::library {

class LibraryScreenController;

class LibraryItemFlows {
public:
    explicit LibraryItemFlows(LibraryScreenController& screen);

    QCoro::Task<> bulkDelete();
    QCoro::Task<> bulkMove();
    QCoro::Task<> createFolder();
    QCoro::Task<> renameTrack(std::string trackId);
    QCoro::Task<> renameFolder(std::string folderId);
    QCoro::Task<> moveTrack(std::string trackId);
    QCoro::Task<> moveFolder(std::string folderId);
    QCoro::Task<> deleteTrack(std::string trackId);
    QCoro::Task<> deleteFolder(std::string folderId);
    QCoro::Task<> correctTrackBpm(std::string trackId);
    QCoro::Task<> setTrackTargetBpm(std::string trackId);
    QCoro::Task<> setFolderTargetBpm(std::string folderId);
    QCoro::Task<> reanalyzeTrackBpm(std::string trackId);
    QCoro::Task<> reanalyzeFolderBpm(std::string folderId);
    QCoro::Task<> reanalyzeBpm();
    QCoro::Task<> eraseLibrary();

private:
    // One request (or one loop of them) on the library's verbs; it holds
    // the verbs it was given, so a loop ends even when the screen went.
    using Action = std::function<QCoro::Task<>(std::shared_ptr<LibraryCommands>)>;
    // The flows that ask one question and then act: asks, and runs what
    // `act` makes of the answer; nothing when the screen went or the
    // question was dismissed (`act` returning no action: nothing to do).
    // Answers whether the action ran.
    // What a question is about: a folder or a track of the shown library,
    // named as it was when asked.
    struct Subject {
        bool folder = false;
        std::string id;
        QString name;
    };
    // With a subject, the question closes unanswered, saying so, when a
    // change of the same library no longer holds it (deleted elsewhere).
    template <typename Answer>
    QCoro::Task<bool> askThenRun(QCoro::Task<Answer> asked,
                                 std::function<std::optional<Action>(const Answer&)> act,
                                 std::optional<Subject> subject = std::nullopt);
    // The flows that ask for a name of the user's own: the prompt outlives
    // the screen, and `act` makes of its answer the request for what was
    // shown as it opened.
    void askName(NamePrompt::Texts texts, std::function<std::optional<Action>(const QString&)> act,
                 std::optional<Subject> subject = std::nullopt);
    // "Move to…" over the shown library's folders, less `excluding`'s subtree.
    QCoro::Task<std::optional<PickResult>> pickDestination(std::optional<std::string> excluding);

    LibraryScreenController& screen_;
};

}  // namespace korvanta::library
