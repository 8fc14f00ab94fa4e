#include "fake_clock.h"
#include "fake_http_transport.h"
#include "core/notifier.h"
#include "services/library/upload_queue_controller.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace korvanta::testing {
namespace {

const QByteArray kTrack =
    R"({"id":"t1","source":"upload","userId":"ann","title":"A","sortOrder":0.0,"createdAt":1,"blobSha":"b"})";

UploadJob job(const QString& name, std::optional<QString> folder = std::nullopt) {
    UploadJob j;
    j.name = name;
    j.folderId = std::move(folder);
    j.read = []() -> QCoro::Task<QByteArray> { co_return QByteArray("bytes"); };
    return j;
}

class UploadQueueTest : public ::testing::Test {
protected:
    std::optional<LibraryApi> currentApi() {
        if (!signedIn) return std::nullopt;
        return LibraryApi(RestContext{&http, base, userId, QString("tok")}, owner);
    }

    FakeClock clock;
    FakeHttpTransport http;
    bool signedIn = true;
    QString userId = "ann";
    QString base = "http://h";
    std::optional<LibraryOwnerContext> owner;
    UploadQueueController queue{clock, [this] { return currentApi(); }};
};

TEST_F(UploadQueueTest, DrainsInOrderCountingDuplicatesAndFailures) {
    http.reply(201, kTrack);
    http.reply(200, kTrack);
    http.reply(413, "too big");
    http.reply(201, kTrack);
    queue.enqueue({job("a.mp3", "f1"), job("b.mp3"), job("c.mp3"), job("d.mp3")});

    const auto& s = queue.state();
    EXPECT_TRUE(s.idle());
    EXPECT_FALSE(queue.running());
    EXPECT_EQ(s.total, 4);
    EXPECT_EQ(s.completed, 3);
    EXPECT_EQ(s.duplicates, 1);
    EXPECT_EQ(s.failed, 1);
    ASSERT_EQ(s.failedJobs.size(), 1u);
    EXPECT_EQ(s.failedJobs[0].name, "c.mp3");
    EXPECT_EQ(s.lastError, QString("Failed to upload c.mp3: That file is too large to upload."));

    ASSERT_EQ(http.requests().size(), 4u);
    const auto& first = http.requests()[0];
    EXPECT_EQ(first.method, "POST");
    EXPECT_EQ(first.url.toString(), "http://h/api/upload");
    EXPECT_EQ(first.headers, (HeaderList{{"Authorization", "Bearer tok"}}));
    ASSERT_TRUE(first.multipart);
    EXPECT_EQ(first.multipart->fields, (QList<QPair<QByteArray, QByteArray>>{{"folderId", "f1"}}));
    EXPECT_EQ(first.multipart->file.fileName, "a.mp3");
    EXPECT_EQ(first.multipart->file.bytes, "bytes");
    EXPECT_EQ(first.multipart->file.contentType, "application/octet-stream");
    EXPECT_EQ(http.requests()[1].multipart->fields, (QList<QPair<QByteArray, QByteArray>>{{"folderId", ""}}));
}

TEST_F(UploadQueueTest, JobsEnqueuedDuringADrainJoinItAndRetryResendsOnlyTheFailed) {
    http.holdNext();
    queue.enqueue({job("a")});
    ASSERT_TRUE(queue.state().active);
    queue.enqueue({job("b")});
    EXPECT_EQ(queue.state().total, 2);
    EXPECT_EQ(queue.state().pending.size(), 1u);

    queue.retryFailed();  // nothing failed yet
    queue.reset();        // refused while uploading
    EXPECT_EQ(queue.state().total, 2);

    http.reply(500, "x");
    http.releaseWithError("connection refused");
    EXPECT_TRUE(queue.state().idle());
    EXPECT_EQ(queue.state().failed, 2);
    EXPECT_EQ(http.requests().size(), 2u) << "one drain, serial";

    http.reply(201, kTrack);
    http.reply(201, kTrack);
    queue.retryFailed();
    EXPECT_EQ(queue.state().completed, 2);
    EXPECT_EQ(queue.state().failed, 0);
    EXPECT_FALSE(queue.state().lastError);
    EXPECT_EQ(queue.state().total, 2);

    queue.reset();
    EXPECT_EQ(queue.state().total, 0);
    EXPECT_EQ(queue.state().completed, 0);
}

TEST_F(UploadQueueTest, ErrorStaysThroughLaterSuccessesUntilCleared) {
    http.reply(500, "x");
    http.reply(201, kTrack);
    queue.enqueue({job("a"), job("b")});
    EXPECT_TRUE(queue.state().lastError);
    queue.clearError();
    EXPECT_FALSE(queue.state().lastError);
    EXPECT_EQ(queue.state().failedJobs.size(), 1u);
}

TEST_F(UploadQueueTest, ReadFailureFailsTheJobAndTheQueueGoesOn) {
    UploadJob broken = job("gone.mp3");
    broken.read = []() -> QCoro::Task<QByteArray> {
        throw std::runtime_error("file vanished");
        co_return QByteArray();
    };
    http.reply(201, kTrack);
    queue.enqueue({broken, job("b")});
    EXPECT_EQ(queue.state().lastError, QString("Failed to upload gone.mp3: file vanished"));
    EXPECT_EQ(queue.state().completed, 1);
    EXPECT_EQ(http.requests().size(), 1u);
}

TEST_F(UploadQueueTest, NoClientForFiveSecondsFailsEveryPendingJob) {
    signedIn = false;
    queue.enqueue({job("a"), job("b")});
    clock.advance(4'900);
    EXPECT_EQ(queue.state().pending.size(), 2u);
    clock.advance(100);
    EXPECT_TRUE(queue.state().idle());
    EXPECT_EQ(queue.state().failed, 2);
    EXPECT_EQ(queue.state().lastError, QString("No active library connection — sign in and try again."));
    EXPECT_FALSE(queue.running());
    EXPECT_TRUE(http.requests().empty());
}

TEST_F(UploadQueueTest, ClientThatAppearsDuringTheSpinIsUsed) {
    signedIn = false;
    http.reply(201, kTrack);
    queue.enqueue({job("a")});
    clock.advance(300);
    signedIn = true;
    clock.advance(100);
    EXPECT_EQ(queue.state().completed, 1);
}

TEST_F(UploadQueueTest, EachJobGoesToTheLibraryItWasDroppedInto) {
    // Dropped into a member's shared library, then the user switches back to
    // their own library while the first upload is still running.
    owner = LibraryOwnerContext{"bob", "room1"};
    http.holdNext();
    queue.enqueue({job("for-bob-1"), job("for-bob-2")});
    owner.reset();
    queue.enqueue({job("mine")});
    http.reply(201, kTrack);
    http.reply(201, kTrack);
    http.release(201, kTrack);

    ASSERT_EQ(http.requests().size(), 3u);
    EXPECT_EQ(http.requests()[0].url.toString(), "http://h/api/upload?ownerId=bob&roomId=room1");
    EXPECT_EQ(http.requests()[1].url.toString(), "http://h/api/upload?ownerId=bob&roomId=room1");
    EXPECT_EQ(http.requests()[2].url.toString(), "http://h/api/upload");
}

// A job that names its library goes there, whichever one the app's client
// speaks for when its turn comes: one's own without an owner, a member's
// with the owner and the room.
TEST_F(UploadQueueTest, AJobsTargetNamesItsLibraryOnTheWire) {
    owner = LibraryOwnerContext{"carl", "r9"};
    UploadJob mine = job("mine");
    mine.target = UploadTarget{"ann", std::nullopt};
    UploadJob bens = job("bens");
    bens.target = UploadTarget{"ann", LibraryOwnerContext{"ben", "r1"}};
    http.reply(201, kTrack);
    http.reply(201, kTrack);
    queue.enqueue({mine, bens});

    ASSERT_EQ(http.requests().size(), 2u);
    EXPECT_EQ(http.requests()[0].url.toString(), "http://h/api/upload");
    EXPECT_EQ(http.requests()[1].url.toString(), "http://h/api/upload?ownerId=ben&roomId=r1");
}

TEST_F(UploadQueueTest, JobOfAnotherSignedInUserIsNotSent) {
    http.holdNext();
    queue.enqueue({job("a"), job("b")});
    userId = "carol";
    http.release(201, kTrack);
    EXPECT_EQ(queue.state().completed, 1);
    EXPECT_EQ(queue.state().failed, 1);
    EXPECT_EQ(http.requests().size(), 1u);
}

// The same user id on another server is someone else: a file picked for
// one server never goes to the next, not even by "Retry".
TEST_F(UploadQueueTest, AJobGoesOnlyToTheServerItWasPickedFor) {
    http.holdNext();
    UploadJob picked = job("picked-here");
    picked.target = UploadTarget{"ann", std::nullopt, "http://h"};
    queue.enqueue({job("a"), picked});
    base = "http://elsewhere";
    http.release(201, kTrack);
    EXPECT_EQ(queue.state().completed, 1);
    EXPECT_EQ(queue.state().failed, 1);
    http.reply(201, kTrack);
    queue.retryFailed();
    EXPECT_EQ(queue.state().failed, 1);
    EXPECT_EQ(http.requests().size(), 1u);
}

// Signed out mid-drain: everything not uploaded (the upload on the wire
// too, its answer unseen, and what failed before) is put away for its user:
// the next user on the device sees an empty queue, none of the names and no
// Retry. It comes back, as failed and told, when that user signs in at the
// same server; "Retry" then sends it there only; nothing goes out on its own.
TEST_F(UploadQueueTest, SignOutPutsAwayWhatWasNotSentForItsUserAtItsServer) {
    struct Case {
        const char* name;
        QString nextUser;
        QString nextServer;
        bool back;
    };
    const Case cases[] = {
        {"the same user at the same server", "ann", "http://h", true},
        {"another user at the same server", "carol", "http://h", false},
        {"the same user at another server", "ann", "http://elsewhere", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UploadQueueController q{clock, [this] { return currentApi(); }};
        int toldAtSignOut = 0;
        QObject::connect(&q, &UploadQueueController::putAway, [&](int count) { toldAtSignOut = count; });
        signedIn = true;
        userId = "ann";
        base = "http://h";
        http.clear();
        http.reply(500, "x");
        q.enqueue({job("failed")});
        http.holdNext();
        q.enqueue({job("on-the-wire"), job("waiting")});
        EXPECT_EQ(q.unfinished(), 3);
        EXPECT_EQ(q.putAwayUnsent(), 3);
        signedIn = false;
        EXPECT_EQ(toldAtSignOut, 3) << "said at the sign-out itself";
        EXPECT_EQ(UploadQueueController::putAwayText(3),
                  "3 uploads did not go. They come back when you sign in again.");
        EXPECT_TRUE(q.state().idle());
        EXPECT_TRUE(q.state().failedJobs.empty()) << "nothing of Ann's for whoever comes next";
        EXPECT_EQ(q.state().total, 0);
        EXPECT_FALSE(q.state().lastError);
        EXPECT_EQ(q.unfinished(), 0);
        http.release(201, kTrack);
        EXPECT_EQ(q.state().completed, 0) << "the answer of a session that is over goes unseen";

        signedIn = true;
        userId = c.nextUser;
        base = c.nextServer;
        q.signedIn(c.nextUser, c.nextServer);
        if (c.back)
            for (int i = 0; i < 3; ++i) http.reply(201, kTrack);
        const auto before = http.requests().size();
        q.retryFailed();
        if (c.back) {
            EXPECT_EQ(q.state().completed, 3);
            EXPECT_EQ(q.state().failed, 0);
            ASSERT_EQ(http.requests().size(), before + 3);
            for (std::size_t i = before; i < http.requests().size(); ++i)
                EXPECT_EQ(http.requests()[i].url.toString(), "http://h/api/upload");
        } else {
            EXPECT_TRUE(q.state().failedJobs.empty());
            EXPECT_FALSE(q.state().lastError);
            EXPECT_EQ(http.requests().size(), before) << "nothing goes as someone else or elsewhere";
            // Still Ann's when she signs in there again.
            ASSERT_EQ(q.unsent().size(), 1u);
            EXPECT_EQ(q.unsent()[0].userId, "ann");
            EXPECT_EQ(q.unsent()[0].names, (QStringList{"on-the-wire", "waiting", "failed"}));
        }
        EXPECT_FALSE(q.running());
    }
}

// Back after a sign-out, the jobs are failed and told, not sent.
TEST_F(UploadQueueTest, PutAwayJobsComeBackFailedAndToldNotSent) {
    http.holdNext();
    queue.enqueue({job("a"), job("b")});
    queue.putAwayUnsent();
    const auto before = http.requests().size();
    queue.signedIn("ann", "http://h");
    EXPECT_EQ(queue.state().failed, 2);
    EXPECT_EQ(queue.state().lastError, "2 uploads did not go before you signed out.");
    EXPECT_TRUE(queue.state().idle());
    EXPECT_EQ(http.requests().size(), before);
    queue.signedIn("ann", "http://h");
    EXPECT_EQ(queue.state().failed, 2) << "once";
}

// An intake a sign-out stopped waits for its user and server only: another
// user signed in never sees it; its user, back there, sees it named with the
// uploads, and "Retry" takes it up, once. The sign-out says all it stopped
// in one sentence.
TEST_F(UploadQueueTest, AStoppedIntakeComesBackNamedOnlyToItsUserAndRetryTakesItUp) {
    http.holdNext();
    queue.enqueue({job("a")});
    QString told;
    QObject::connect(&queue, &UploadQueueController::putAway, [&](int, const QString& text) { told = text; });
    {
        const auto hold = queue.holdPreparing("Latin", UploadTarget{"ann", std::nullopt, "http://h"});
        queue.putAwayUnsent(2);
    }
    EXPECT_EQ(told,
              "1 upload, the import of \"Latin\" and 2 files dropped on a queue did not go. They come back "
              "when you sign in again.");
    int resumed = 0;
    signedIn = false;
    queue.putAwayIntake({"Latin", 3, UploadTarget{"ann", std::nullopt, "http://h"}, [&] { ++resumed; }});
    ASSERT_EQ(queue.unsent().size(), 1u);
    EXPECT_EQ(queue.unsent()[0].names, (QStringList{"a", "Latin"})) << "the quit note names it";

    signedIn = true;
    userId = "carol";
    queue.signedIn("carol", "http://h");
    EXPECT_FALSE(queue.state().lastError) << "not shown to another user";
    EXPECT_TRUE(queue.state().intakesBack.isEmpty());
    queue.retryFailed();
    EXPECT_EQ(resumed, 0);

    userId = "ann";
    queue.signedIn("ann", "http://h");
    EXPECT_EQ(queue.state().lastError,
              "1 upload and the import of \"Latin\" did not go before you signed out.");
    EXPECT_EQ(queue.state().intakesBack, QStringList{"Latin"});
    EXPECT_EQ(queue.unfinished(), 2) << "the close question counts it";
    queue.retryFailed();
    EXPECT_EQ(resumed, 1);
    EXPECT_TRUE(queue.state().intakesBack.isEmpty());
    queue.retryFailed();
    EXPECT_EQ(resumed, 1) << "once";
}

// An import still making its folders when its user signs out hands its
// jobs over afterwards: they wait for that user, not in the next one's queue.
TEST_F(UploadQueueTest, JobsMadeReadyForAUserWhoSignedOutWaitForThem) {
    UploadJob late = job("late");
    late.target = UploadTarget{"ann", std::nullopt, "http://h"};
    {
        const auto hold = queue.holdPreparing("Latin", *late.target);
        EXPECT_EQ(queue.preparing(), 1);
        ASSERT_EQ(queue.unsent().size(), 1u);
        EXPECT_EQ(queue.unsent()[0].names, QStringList{"Latin"});
    }
    EXPECT_EQ(queue.preparing(), 0);
    userId = "carol";
    EXPECT_EQ(queue.enqueue({late}), 0);
    EXPECT_EQ(queue.state().total, 0);
    EXPECT_TRUE(http.requests().empty());
    signedIn = false;
    EXPECT_EQ(queue.enqueue({late}), 0);
    ASSERT_EQ(queue.unsent().size(), 1u);
    EXPECT_EQ(queue.unsent()[0].names, (QStringList{"late", "late"}));
}

// The connection drops after the file left: no answer is no refusal. The
// file goes again, first, once the session is back; the server tells
// whether it got it the first time ("already in the library": this very
// file, once, not a duplicate of another), and only a refusal or a lost
// answer too often fails it.
TEST_F(UploadQueueTest, AFileWhoseAnswerWasLostGoesAgainOnceConnectedAndCountsOnce) {
    struct Case {
        const char* name;
        // What the server answers each time the file goes again.
        std::vector<std::pair<int, QByteArray>> again;
        int losses;
        int completed;
        int duplicates;
        bool failed;
    };
    const std::vector<Case> cases = {
        {"it had arrived", {{200, kTrack}}, 1, 1, 0, false},
        {"it had not arrived", {{201, kTrack}}, 1, 1, 0, false},
        {"refused when sent again", {{500, R"({"message":"disk full"})"}}, 1, 0, 0, true},
        {"lost every time", {}, 1 + UploadQueueController::kAnswersLostAtMost, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ValueNotifier<bool> online{true};
        UploadQueueController q{clock, [this] { return currentApi(); }};
        q.setOnline(watchValue(online));
        http.clear();
        http.holdNext();
        q.enqueue({job("a.mp3")});
        for (int loss = 0; loss < c.losses; ++loss) {
            ASSERT_EQ(http.heldCount(), 1);
            online.set(false);
            http.releaseWithError("connection reset");
            if (loss == UploadQueueController::kAnswersLostAtMost) break;
            EXPECT_FALSE(q.state().lastError) << "not said as failed";
            EXPECT_EQ(q.state().failed, 0);
            EXPECT_FALSE(q.state().idle()) << "still to go";
            EXPECT_EQ(http.requests().size(), static_cast<std::size_t>(loss + 1)) << "not while offline";
            if (loss + 1 < c.losses) {
                http.holdNext();
            } else {
                for (const auto& [status, body] : c.again) http.reply(status, body);
            }
            online.set(true);
            // The wait for the connection looks again on the clock.
            clock.advance(UploadQueueController::kSpinDelayMs);
            QCoreApplication::processEvents();
        }
        ASSERT_TRUE(q.state().idle());
        EXPECT_EQ(q.state().completed, c.completed);
        EXPECT_EQ(q.state().duplicates, c.duplicates);
        EXPECT_EQ(q.state().failed, c.failed ? 1 : 0);
        EXPECT_EQ(q.state().lastError.has_value(), c.failed);
        EXPECT_FALSE(q.running());
    }
}

TEST_F(UploadQueueTest, EmptyEnqueueChangesNothing) {
    int changes = 0;
    QObject::connect(&queue, &Notifier::changed, [&] { ++changes; });
    queue.enqueue({});
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(queue.running());
}

}  // namespace
}  // namespace korvanta::testing
