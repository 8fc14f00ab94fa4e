#pragma once

// What the library screen asks of the server, of the user and of the app,
// behind the seams its tests fake: the library's verbs, each naming the
// library it acts on, the dialogs it awaits and its reports. Queue adds go
// through the room's own commands, which answer whether they went out.

#include "bpm_dialogs.h"
#include "library_texts.h"
#include "protocol/library.h"
#include "services/library/library_commands.h"
#include "ui/name_prompt.h"
#include "ui/request_answer.h"
#include "ui/snack_bar_controller.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace korvanta::library {

// A destination folder: nothing for the library root.
struct PickResult {
    std::optional<std::string> folderId;
    bool operator==(const PickResult&) const = default;
};

// The dialogs the screen awaits; each answers nothing when dismissed.
class LibraryDialogs {
public:
    virtual ~LibraryDialogs() = default;
    virtual QCoro::Task<bool> confirm(Confirmation confirmation) = 0;
    // The trimmed text, or nothing when cancelled: a text that is nothing
    // of the user's own (a link to import). A name goes through askOwnName.
    virtual QCoro::Task<std::optional<QString>> promptText(QString title, QString submitLabel, QString hint,
                                                           QString initial) = 0;
    // The name of something of the user's own (a folder, a track, a
    // playlist), new or renamed, on a prompt that outlives the screen and its
    // room: `answered` carries the name out (trimmed, never empty) and holds
    // nothing of the screen's. The prompt, while open; dismissing it closes
    // it unanswered. By default the screen's own text prompt answers it.
    virtual NamePrompt* askOwnName(NamePrompt::Texts texts,
                                   std::function<void(const QString& name)> answered);
    // "Move to…" over these folders (the root always offered).
    virtual QCoro::Task<std::optional<PickResult>> pickFolder(std::vector<protocol::Folder> folders) = 0;
    // "Move to…" as a collapsible tree, for a copy into another library;
    // without one of its own, the plain "Move to…".
    virtual QCoro::Task<std::optional<PickResult>> pickFolderTree(std::vector<protocol::Folder> folders) {
        return pickFolder(std::move(folders));
    }
    // A tempo, or a tempo of nothing for "Use detected" / "Clear".
    virtual QCoro::Task<std::optional<std::optional<double>>> correctBpm(protocol::Track track) = 0;
    virtual QCoro::Task<std::optional<std::optional<double>>> trackTargetBpm(protocol::Track track) = 0;
    virtual QCoro::Task<std::optional<std::optional<double>>> folderTargetBpm(protocol::Folder folder) = 0;
    virtual QCoro::Task<bool> eraseLibrary(std::int64_t tracks, std::int64_t folders) = 0;
    // Closes, unanswered, the question asked last, should its item go
    // meanwhile; empty where nothing can be closed.
    virtual std::function<void()> closerOfLast() { return {}; }
};

class LibraryFeedback : public AnswerSayer {
public:
    virtual ~LibraryFeedback() = default;
    virtual void report(const QString& message, AppToast tone, std::function<void()> undo = {}) = 0;
};

// A request's failure as an error report on the session's feedback.
inline FailureSink errorReportsOf(LibraryFeedback& feedback) {
    return {[sink = Outliving<LibraryFeedback>(feedback)](const QString& text) {
        if (sink) sink->report(text, AppToast::error);
    }};
}

}  // namespace korvanta::library
