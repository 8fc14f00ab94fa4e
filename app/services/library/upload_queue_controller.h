#pragma once

#include "core/notifier.h"
#include "core/watched.h"
#include "services/api/library_api.h"

#include <QCoroTask>
#include <QPointer>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace korvanta {

class Clock;

// The library a job was dropped into, fixed when it is enqueued: a switch of
// the viewed library, of the signed-in user or of the server during a long
// drain must not send the file somewhere else.
struct UploadTarget {
    QString userId;
    std::optional<LibraryOwnerContext> owner;  // absent: the user's own library
    QString server = {};                       // the REST base; empty: the one of the moment it is enqueued
};

struct UploadJob {
    QString name;
    std::optional<QString> folderId;  // absent: the library root
    // Dropped files sit between two neighbours, so keys have fractions.
    std::optional<double> sortOrder;
    // A file on disk is streamed when the job's turn comes; otherwise `read`
    // gives the bytes then.
    QString path;
    std::function<QCoro::Task<QByteArray>()> read;
    std::optional<UploadTarget> target;  // set by enqueue
    // Sent, but no answer came back (the connection dropped): the server
    // may hold it already.
    int answersLost = 0;
};

struct UploadQueueState {
    std::vector<UploadJob> pending;
    std::vector<UploadJob> failedJobs;
    std::optional<UploadJob> active;
    int completed = 0;
    int failed = 0;
    // Intakes a sign-out stopped while they made their folders, back for
    // their user: "Retry" takes them up again.
    QStringList intakesBack;
    int duplicates = 0;
    int total = 0;
    std::optional<QString> lastError;

    bool idle() const { return !active && pending.empty(); }
};

// Sends dropped and picked files to the library one at a time.
class UploadQueueController final : public Notifier {
    Q_OBJECT
public:
    // The library client of the moment (absent while nobody is signed in).
    using ApiSource = std::function<std::optional<LibraryApi>()>;

    static constexpr std::int64_t kSpinDelayMs = 100;
    static constexpr int kSpinAttempts = 50;
    // A file whose answer was lost this often is failed after all.
    static constexpr int kAnswersLostAtMost = 3;

    UploadQueueController(Clock& clock, ApiSource api, QObject* parent = nullptr);
    ~UploadQueueController() override;

    // Whether the session is connected to its server. A file whose answer
    // was lost goes again once it is: the server, finding the same file in
    // that library, answers that it has it, and the file counts as
    // uploaded, once. Without it a lost answer is a failure.
    void setOnline(Watched<bool> online) { online_ = std::move(online); }

    const UploadQueueState& state() const { return state_; }
    bool running() const { return running_; }

    // Answers how many joined the queue: a job made ready for a user who
    // has signed out since is put away for them instead.
    int enqueue(std::vector<UploadJob> jobs);
    void retryFailed();
    void clearError();
    void reset();
    // A sign-out: every job not uploaded (the one on the wire too, whose
    // answer now goes unseen, and the failed ones) is put away for the user
    // and server it was picked for, and the queue starts empty, so whoever
    // signs in next sees none of them. Intakes still making their folders
    // stop at their next step and put themselves away (putAwayIntake).
    // `queueFiles`: files dropped on a queue the same sign-out put away,
    // said in the same sentence. Answers how many jobs were put away.
    int putAwayUnsent(int queueFiles = 0);
    // A sign-in of `userId` at `server`: what was put away for them comes
    // back as failed jobs and stopped intakes, told, for "Retry". Nothing
    // goes out on its own.
    void signedIn(const QString& userId, const QString& server);

    // Whether `target`'s user is signed in now at its server.
    bool signedInFor(const UploadTarget& target) const;
    // Sign-outs seen: work that outlives the moment takes the count at its
    // start and stops at the first sign-out after it.
    std::uint64_t signOuts() const { return generation_; }

    // An intake a sign-out stopped while it made its folders: what the user
    // calls it, how many files it holds (0: not read yet), whose it is, and
    // how to take it up again once they are back.
    struct StoppedIntake {
        QString name;
        int files = 0;
        UploadTarget target;
        std::function<void()> resume;
    };
    // Kept for its user and server until they sign in there again (at once
    // when they already have).
    void putAwayIntake(StoppedIntake intake);

    // A drop or an import whose files are still on their way here (its
    // folders being made): counted as long as the hold lives.
    using PreparingHold = std::shared_ptr<const void>;
    PreparingHold holdPreparing(QString name, UploadTarget target);
    int preparing() const { return static_cast<int>(preparing_.size()); }
    // Uploads of the session that have not gone: on the wire, waiting or
    // failed.
    int unfinished() const;

    // What has not gone, by the user and server it was picked for: what a
    // quit would lose.
    struct Unsent {
        QString userId;
        QString server;
        QStringList names;
    };
    std::vector<Unsent> unsent() const;

    static constexpr const char* kNoConnection = "No active library connection — sign in and try again.";
    // Said at the sign-out itself: uploads, intakes by name, files dropped
    // on a queue.
    static QString putAwayText(int count, const QStringList& intakes = {}, int queueFiles = 0);
    // The chip's error once they are back.
    static QString backText(int count, const QStringList& intakes = {});

Q_SIGNALS:
    // A sign-out put that many jobs away, and `text` says all it put away:
    // said to the user signing out.
    void putAway(int count, const QString& text);

private:
    static QCoro::Task<> drain(QPointer<UploadQueueController> self);
    void setState(UploadQueueState state);

    Clock& clock_;
    ApiSource api_;
    Watched<bool> online_;
    UploadQueueState state_;
    bool running_ = false;
    struct Preparing {
        std::uint64_t id;
        QString name;
        UploadTarget target;
    };
    std::vector<Preparing> preparing_;
    std::uint64_t nextPreparing_ = 0;
    // Put away by sign-outs until their user signs in again.
    std::vector<UploadJob> putAway_;
    std::vector<StoppedIntake> putAwayIntakes_;
    // Back for the user signed in, until "Retry".
    std::vector<StoppedIntake> intakesBack_;
    void bringBack(std::vector<StoppedIntake> intakes, std::vector<UploadJob> jobs);
    // Bumped by putAwayUnsent(): a drain that resumes after it leaves the state
    // it finds alone.
    std::uint64_t generation_ = 0;
};

}  // namespace korvanta
