#include "fake_clock.h"
#include "fake_http_transport.h"
#include "services/library/upload_queue_controller.h"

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

// Signed out mid-drain: what was not sent (the upload on the wire too, its
// answer unseen) fails with the reason, beside what failed before; "Retry"
// after signing in again sends them, to the server they were picked for
// only; nothing goes out on its own.
TEST_F(UploadQueueTest, SignOutFailsWhatWasNotSentAndRetrySendsItOnlyWhereItWasPicked) {
    const QString noConnection = QStringLiteral("No active library connection — sign in and try again.");
    for (const bool sameServer : {true, false}) {
        SCOPED_TRACE(sameServer ? "back on the same server" : "back on another server");
        UploadQueueController q{clock, [this] { return currentApi(); }};
        signedIn = true;
        base = "http://h";
        http.clear();
        http.reply(500, "x");
        q.enqueue({job("failed")});
        http.holdNext();
        q.enqueue({job("on-the-wire"), job("waiting")});
        signedIn = false;
        q.failUnsent();
        const auto& s = q.state();
        EXPECT_TRUE(s.idle());
        EXPECT_EQ(s.failed, 3);
        ASSERT_EQ(s.failedJobs.size(), 3u);
        EXPECT_EQ(s.failedJobs[1].name, "on-the-wire");
        EXPECT_EQ(s.failedJobs[2].name, "waiting");
        EXPECT_EQ(s.lastError, noConnection);
        http.release(201, kTrack);
        EXPECT_EQ(q.state().completed, 0) << "the answer of a session that is over goes unseen";
        EXPECT_EQ(q.state().failed, 3);

        signedIn = true;
        base = sameServer ? "http://h" : "http://elsewhere";
        for (int i = 0; i < 3; ++i) http.reply(201, kTrack);
        const auto before = http.requests().size();
        q.retryFailed();
        if (sameServer) {
            EXPECT_EQ(q.state().completed, 3);
            ASSERT_EQ(http.requests().size(), before + 3);
            for (std::size_t i = before; i < http.requests().size(); ++i)
                EXPECT_EQ(http.requests()[i].url.toString(), "http://h/api/upload");
        } else {
            EXPECT_EQ(q.state().completed, 0);
            EXPECT_EQ(q.state().failed, 3);
            EXPECT_EQ(http.requests().size(), before) << "nothing goes to another server";
        }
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
