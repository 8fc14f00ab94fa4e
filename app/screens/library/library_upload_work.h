#pragma once

// The part of a drop, a file pick or a folder import that the user is owed
// once they let go: the folders it makes, the jobs it hands the upload
// queue and the one message that says what came of it. It lives with the
// session, not with the screen that started it, so leaving the room, going
// back from the library page or the room closing under it ends only what
// the screen showed (its pending rows, its banner), never the import.

#include "library_commands.h"
#include "platform/drop_expansion.h"
#include "services/library/library_commands.h"
#include "services/library/upload_queue_controller.h"
#include "ui/request_answer.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvanta::library {

// Where an action's files go, taken when it starts.
struct UploadDestination {
    std::shared_ptr<LibraryCommands> verbs;
    LibraryOwner owner;
    UploadTarget target;
    std::optional<std::string> folder;
};

// What the screen that started an intake shows of it, while it lives.
struct UploadIntakeView {
    // A failure: on the screen's banner while it lives, else where the
    // user is now.
    FailureSink failure;
    // Nothing of the drop will come: its pending rows go. Guarded by the
    // screen itself.
    std::function<void()> nothingComes;
};

class LibraryUploadWork final : public QObject {
    Q_OBJECT
public:
    LibraryUploadWork(UploadQueueController* queue, LibraryFeedback& feedback, QObject* parent = nullptr);

    // Makes the files' folders (parents first, each once, under the
    // destination's folder), queues the files and says "Queued N
    // uploads."; a failed folder queues nothing and is said once.
    QCoro::Task<> enqueueDropped(UploadDestination to, std::vector<DroppedFile> files, QString emptyMessage,
                                 std::optional<std::vector<double>> keys, UploadIntakeView view);
    // "Import folder…": the chosen folder becomes a new folder with its
    // sub-folders, its files numbered by their track numbers.
    QCoro::Task<> importFolder(UploadDestination to, QString path, UploadIntakeView view);
    // Picked files, into the destination's folder as they are.
    void enqueuePicked(const UploadDestination& to, const QStringList& paths);

    LibraryFeedback& feedback() { return feedback_; }

private:
    // Queues the jobs and says how many went in; jobs whose user signed
    // out meanwhile wait for them, and that is said instead.
    void hand(std::vector<UploadJob> jobs);

    QPointer<UploadQueueController> queue_;
    LibraryFeedback& feedback_;
};

}  // namespace korvanta::library
