#pragma once

#include "services/api/library_api.h"
#include "services/library/upload_queue_controller.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace korvanta {

// The panel side of a queue upload. The run outlives the panel that started
// it (a panel closed mid-drop must not stop the files on their way), so it
// reports through a guarded pointer and stops reporting once the panel is
// gone.
class QueueUploadSink : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // One file failed to read or upload; `placed` says the drop had an index.
    virtual void queueUploadFailed(const QString& error, int generation, bool placed) = 0;
    // One file settled, whatever its outcome.
    virtual void queueUploadSettled() = 0;
    // Every file of the run has been tried.
    virtual void queueUploadRunEnded(int generation, bool placed) = 0;
};

struct QueueUploadFile {
    QString name;
    // A file on disk is streamed; otherwise `read` gives its bytes.
    QString path;
    std::function<QCoro::Task<QByteArray>()> read;
};

// Files dropped on a queue that a sign-out stopped before they went, kept
// for the user and server they were dropped for.
struct StoppedQueueDrop {
    QString userId;
    QString server;
    std::vector<QueueUploadFile> files;
};

// Sends the files of one drop or pick into the room's queue, one at a time:
// each goes right behind the previous successful one, so a failed file
// leaves no hole. Owned by the container; runs of several drops may overlap.
class QueueUploadRun final : public QObject {
    Q_OBJECT
public:
    using ApiSource = std::function<std::optional<LibraryApi>()>;

    // A file whose answer was lost and that the queue then did not hold is
    // sent again, this many times in all.
    static constexpr int kSendsAtMost = 2;

    // How a file whose answer was lost (the connection dropped, or the
    // answer came after the wait for it ended) is found in the room's
    // queue rather than said as failed: the queue's items as it left, and
    // whether, once the session is back, a new one holds the upload of
    // that content (its hash).
    struct LostAnswerCheck {
        std::function<std::set<std::string>(const QString& roomId)> itemsNow;
        std::function<QCoro::Task<bool>(QString roomId, std::set<std::string> before, QString contentHash)>
            arrived;
    };

    explicit QueueUploadRun(ApiSource api, QObject* parent = nullptr);

    bool canUpload() const;
    // Files in upload order; `insertAt` none appends them to the queue.
    void start(std::vector<QueueUploadFile> files, std::optional<std::int64_t> insertAt, QString roomId,
               QPointer<QueueUploadSink> sink, int generation);

    int running() const { return running_; }
    // The files of the runs under way not yet tried, by user and server: a
    // quit now leaves them unsent, as the library's unsent uploads.
    std::vector<UploadQueueController::Unsent> unsent() const;

    // Where a file's failure goes once the panel that started its run is
    // gone (the room view rebuilt through a reconnect), so the user still
    // hears of it. None: the log only.
    void setReportWithoutPanel(std::function<void(const QString&)> report) {
        reportWithoutPanel_ = std::move(report);
    }

    // Says `text` where a panel gone would have said it.
    void reportWithoutPanel(const QString& text) const {
        if (reportWithoutPanel_) reportWithoutPanel_(text);
    }

    void setLostAnswerCheck(LostAnswerCheck check) { lostAnswerCheck_ = std::move(check); }

    // A sign-out ends every run: the files not yet sent stay home, so none
    // goes out with the credentials of a session that is over, and are
    // kept for the user and server they were dropped for. Answers how many.
    int putAwayUnsent();
    // A sign-in of `userId` at `server`: the files a sign-out stopped for
    // them come back, told by `stoppedBack`, to be taken with takeBack().
    void signedIn(const QString& userId, const QString& server);
    // What came back for the user signed in now; empty once taken.
    StoppedQueueDrop takeBack();

Q_SIGNALS:
    // Files a sign-out stopped are back for their user, by name.
    void stoppedBack(const QStringList& names);

private:
    // One run under way: its files not yet tried, the first on the wire
    // while `sending`.
    struct Waiting {
        QString userId;
        QString server;
        std::deque<QueueUploadFile> files;
        bool sending = false;
    };
    static QCoro::Task<> run(QPointer<QueueUploadRun> self, LibraryApi api,
                             std::vector<QueueUploadFile> files, std::optional<std::int64_t> insertAt,
                             QString roomId, QPointer<QueueUploadSink> sink, int generation);

    ApiSource api_;
    std::function<void(const QString&)> reportWithoutPanel_;
    LostAnswerCheck lostAnswerCheck_;
    std::list<Waiting> waiting_;
    std::vector<StoppedQueueDrop> putAway_;
    StoppedQueueDrop back_;
    int running_ = 0;
    std::uint64_t epoch_ = 0;
};

}  // namespace korvanta
