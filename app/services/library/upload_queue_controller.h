#pragma once

#include "core/notifier.h"
#include "services/api/library_api.h"

#include <QCoroTask>
#include <QPointer>

#include <cstdint>
#include <functional>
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
};

struct UploadQueueState {
    std::vector<UploadJob> pending;
    std::vector<UploadJob> failedJobs;
    std::optional<UploadJob> active;
    int completed = 0;
    int failed = 0;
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

    UploadQueueController(Clock& clock, ApiSource api, QObject* parent = nullptr);
    ~UploadQueueController() override;

    const UploadQueueState& state() const { return state_; }
    bool running() const { return running_; }

    void enqueue(std::vector<UploadJob> jobs);
    void retryFailed();
    void clearError();
    void reset();
    // A sign-out: every job not yet sent (the one on the wire too, whose
    // answer now goes unseen) fails with kNoConnection, told and kept for
    // "Retry", which sends a job only to the user and server it was picked
    // for. Nothing goes out on its own in the next session.
    void failUnsent();

    static constexpr const char* kNoConnection = "No active library connection — sign in and try again.";

private:
    static QCoro::Task<> drain(QPointer<UploadQueueController> self);
    void setState(UploadQueueState state);

    Clock& clock_;
    ApiSource api_;
    UploadQueueState state_;
    bool running_ = false;
    // Bumped by failUnsent(): a drain that resumes after it leaves the state
    // it finds alone.
    std::uint64_t generation_ = 0;
};

}  // namespace korvanta
