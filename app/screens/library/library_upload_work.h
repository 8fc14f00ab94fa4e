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
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvanta::library {

// Folders of one drop or pick that exist already, by their joined path
// ("" is the folder that took the drop).
using FolderCache = QHash<QString, std::optional<std::string>>;
using CreateFolder =
    std::function<QCoro::Task<std::string>(QString name, std::optional<std::string> parentId)>;
// The library folder for a dropped folder path, created (parents first) the
// first time the drop needs it. Throws what creating one threw.
QCoro::Task<std::optional<std::string>> ensureServerFolder(QStringList names, FolderCache& cache,
                                                           CreateFolder create);

// Where an action's files go and as whom, taken when it starts.
struct UploadDestination {
    // Bound to the user signed in as it started (boundToSession): every
    // request of the work goes with their credentials, whoever signs in
    // meanwhile.
    std::shared_ptr<LibraryCommands> verbs;
    // The verbs of the moment, bound again when the user takes up work a
    // sign-out stopped.
    std::shared_ptr<LibraryCommands> session;
    LibraryOwner owner;
    UploadTarget target;
    std::optional<std::string> folder;
};

// The destination fixed now, for the user signed in now; none while
// signed out.
std::optional<UploadDestination> uploadDestinationNow(std::shared_ptr<LibraryCommands> verbs,
                                                      LibraryOwner owner, UploadTarget target,
                                                      std::optional<std::string> folder);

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
    // An intake's part that a sign-out may stop: its files, where they go,
    // and the folders made so far.
    struct Intake {
        UploadDestination to;
        std::vector<DroppedFile> files;
        QString emptyMessage;
        std::optional<std::vector<double>> keys;
        FolderCache cache;
    };
    QCoro::Task<> makeFolders(Intake intake, UploadIntakeView view);
    // Whether a sign-out came since `signOuts` was taken: the work stops.
    bool signedOutSince(std::uint64_t signOuts) const;
    // Stopped by a sign-out: kept for its user and server, taken up again
    // as their "Retry" at their next sign-in there.
    void putAway(QString name, int files, const UploadDestination& to,
                 std::function<void(UploadDestination)> resume);
    // The destination bound again to the user signed in now; none when
    // that is not the user it was for.
    std::optional<UploadDestination> rebound(UploadDestination to) const;
    // Queues the jobs and says how many went in; jobs whose user signed
    // out meanwhile wait for them, and that is said instead.
    void hand(std::vector<UploadJob> jobs);

    QPointer<UploadQueueController> queue_;
    LibraryFeedback& feedback_;
};

}  // namespace korvanta::library
