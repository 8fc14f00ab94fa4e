#include "services/links/pending_links.h"
#include "fake_clock.h"
#include "platform/memory_key_value_store.h"
#include "services/links/deep_link_bootstrap.h"
#include "services/links/deep_link_join.h"
#include "state/app_version.h"
#include "state/server_url_notifier.h"

#include <QCoroTask>

#include <gtest/gtest.h>

#include <stdexcept>

namespace korvanta {
namespace {

TEST(AppVersionCompose, Table) {
    struct Case {
        const char* version;
        const char* build;
        const char* expected;
    };
    const Case cases[] = {
        {"1.4.0", "17", "1.4.0+17"},
        {"1.4.0+3", "17", "1.4.0+3"},
        {"1.4.0", "", "1.4.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(AppVersion::compose({QString::fromUtf8(c.version), QString::fromUtf8(c.build)}),
                  QString::fromUtf8(c.expected));
    }
}

TEST(AppVersionInit, DottedFormAndFailedLookup) {
    AppVersion::init([] { return PackageInfo{QStringLiteral("1.4.0"), QStringLiteral("17")}; });
    EXPECT_EQ(AppVersion::value(), QStringLiteral("1.4.0+17"));
    EXPECT_EQ(AppVersion::dotted(), QStringLiteral("1.4.0.17"));

    AppVersion::init([]() -> PackageInfo { throw std::runtime_error("no package"); });
    EXPECT_FALSE(AppVersion::value());
    EXPECT_FALSE(AppVersion::dotted());
}

TEST(JoinQrBase, Table) {
    struct Case {
        const char* base;
        std::optional<QString> lan;
        const char* expected;
    };
    const Case cases[] = {
        {"http://localhost:8080", QStringLiteral("http://192.168.1.5:8080"), "http://192.168.1.5:8080"},
        {"http://127.0.0.1:8080", QStringLiteral("http://192.168.1.5:8080"), "http://192.168.1.5:8080"},
        {"http://[::1]:8080", QStringLiteral("http://192.168.1.5:8080"), "http://192.168.1.5:8080"},
        {"http://localhost:8080", std::nullopt, "http://localhost:8080"},
        {"http://localhost:8080", QString(), "http://localhost:8080"},
        {"https://music.example", QStringLiteral("http://192.168.1.5:8080"), "https://music.example"},
        {"not a url at all ::", QStringLiteral("http://192.168.1.5:8080"), "not a url at all ::"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        EXPECT_EQ(joinQrBase(QString::fromUtf8(c.base), c.lan), QString::fromUtf8(c.expected));
    }
}

TEST(LibraryMounted, CountsMounts) {
    LibraryMountedNotifier mounted;
    mounted.registerMount();
    mounted.registerMount();
    mounted.unregisterMount();
    EXPECT_TRUE(mounted.value());
    mounted.unregisterMount();
    EXPECT_FALSE(mounted.value());
}

TEST(LastImportFolderTest, PerUserAndRootDeletes) {
    MemoryKeyValueStore store;
    LastImportFolder folders(store);
    QCoro::waitFor(folders.set(QStringLiteral("u1"), QStringLiteral("f9")));
    EXPECT_EQ(store.get(QStringLiteral("last_import_folder_id:u1")), QStringLiteral("f9"));
    EXPECT_EQ(QCoro::waitFor(folders.get(QStringLiteral("u1"))), QStringLiteral("f9"));
    EXPECT_EQ(QCoro::waitFor(folders.get(QStringLiteral("u2"))), std::nullopt);

    QCoro::waitFor(folders.set(QStringLiteral("u1"), std::nullopt));
    EXPECT_FALSE(store.get(QStringLiteral("last_import_folder_id:u1")));
    EXPECT_EQ(QCoro::waitFor(folders.get(QStringLiteral("u1"))), std::nullopt);

    store.set(QStringLiteral("last_import_folder_id:u1"), QString());
    EXPECT_EQ(QCoro::waitFor(folders.get(QStringLiteral("u1"))), std::nullopt);
}

class RecordingSession final : public JoinSession {
public:
    JoinContext state;
    QStringList calls;

    JoinContext context() const override { return state; }
    QCoro::Task<> signOut() override {
        calls << QStringLiteral("signOut");
        state.ready = false;
        state.signedIn = false;
        co_return;
    }
    void setServerUrl(const QString& url) override {
        calls << QStringLiteral("server ") + url;
        state.serverUrl = url;
    }
    QCoro::Task<> restartConnection() override {
        calls << QStringLiteral("restart");
        co_return;
    }
    void leaveRoom() override {
        calls << QStringLiteral("leave");
        state.currentRoomId.reset();
    }
    void joinRoom(const QString& roomId) override { calls << QStringLiteral("join ") + roomId; }
};

TEST(MaybeJoin, Decisions) {
    const QString here = QStringLiteral("wss://here.example/ws");
    struct Case {
        const char* name;
        std::optional<PendingJoin> pending;
        JoinContext context;
        QStringList calls;
        bool cleared;
    };
    const Case cases[] = {
        {"nothing pending", std::nullopt, {here, true, true, std::nullopt}, {}, false},
        {"lobby joins",
         PendingJoin{QStringLiteral("r1"), std::nullopt},
         {here, true, true, std::nullopt},
         {QStringLiteral("join r1")},
         true},
        {"same server named",
         PendingJoin{QStringLiteral("r1"), here},
         {here, true, true, std::nullopt},
         {QStringLiteral("join r1")},
         true},
        {"other room left first",
         PendingJoin{QStringLiteral("r1"), std::nullopt},
         {here, true, true, QStringLiteral("r0")},
         {QStringLiteral("leave"), QStringLiteral("join r1")},
         true},
        {"already in the room",
         PendingJoin{QStringLiteral("r1"), std::nullopt},
         {here, true, true, QStringLiteral("r1")},
         {},
         true},
        {"not ready waits",
         PendingJoin{QStringLiteral("r1"), std::nullopt},
         {here, false, true, std::nullopt},
         {},
         false},
        {"signed out waits",
         PendingJoin{QStringLiteral("r1"), std::nullopt},
         {here, true, false, std::nullopt},
         {},
         false},
        {"blank server named: the default one",
         PendingJoin{QStringLiteral("r1"), QStringLiteral("  ")},
         {ServerUrlNotifier::defaultServerUrl(), true, true, std::nullopt},
         {QStringLiteral("join r1")},
         true},
        {"padded server named: the same one",
         PendingJoin{QStringLiteral("r1"), QStringLiteral(" ") + here + QStringLiteral("\n")},
         {here, true, true, std::nullopt},
         {QStringLiteral("join r1")},
         true},
        {"other server signs out before switching",
         PendingJoin{QStringLiteral("r1"), QStringLiteral("wss://there.example/ws")},
         {here, true, true, QStringLiteral("r0")},
         {QStringLiteral("signOut"), QStringLiteral("server wss://there.example/ws"),
          QStringLiteral("restart")},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PendingJoinNotifier pending(c.pending);
        RecordingSession session;
        session.state = c.context;
        QCoro::waitFor(maybeJoin(pending, session));
        EXPECT_EQ(session.calls, c.calls);
        EXPECT_EQ(!pending.value().has_value(), c.cleared || !c.pending);
    }
}

TEST(MaybeJoin, OtherServerJoinsOnlyOnceSignedInThere) {
    PendingJoinNotifier pending(PendingJoin{QStringLiteral("r1"), QStringLiteral("wss://there.example/ws")});
    RecordingSession session;
    session.state = {QStringLiteral("wss://here.example/ws"), true, true, std::nullopt};
    QCoro::waitFor(maybeJoin(pending, session));
    // The connection state changes as the session drops: still waiting.
    QCoro::waitFor(maybeJoin(pending, session));
    EXPECT_TRUE(pending.value());
    EXPECT_FALSE(session.calls.contains(QStringLiteral("join r1")));

    session.state.ready = true;
    session.state.signedIn = true;
    QCoro::waitFor(maybeJoin(pending, session));
    EXPECT_EQ(session.calls.last(), QStringLiteral("join r1"));
    EXPECT_FALSE(pending.value());
}

}  // namespace
}  // namespace korvanta

namespace korvanta {
namespace {

// A session whose sign-out takes a while, as a real one that closes its
// socket and clears the stored keys does.
class SlowSignOutSession final : public JoinSession {
public:
    explicit SlowSignOutSession(Clock& clock) : clock_(clock) {}
    JoinContext state;
    QStringList calls;
    Notifier changes;

    JoinContext context() const override { return state; }
    QCoro::Task<> signOut() override {
        calls << QStringLiteral("signOut");
        state.ready = false;
        state.signedIn = false;
        Q_EMIT changes.changed();
        auto pause = clock_.sleep(100);
        co_await pause;
    }
    void setServerUrl(const QString& url) override {
        calls << QStringLiteral("server ") + url;
        state.serverUrl = url;
    }
    QCoro::Task<> restartConnection() override { co_return; }
    void leaveRoom() override { calls << QStringLiteral("leave"); }
    void joinRoom(const QString& roomId) override { calls << QStringLiteral("join ") + roomId; }

private:
    Clock& clock_;
};

TEST(DeepLinkBootstrapTest, ChangesDuringASignOutDoNotSignOutTwice) {
    testing::FakeClock clock;
    SlowSignOutSession session(clock);
    session.state = {QStringLiteral("wss://here.example/ws"), true, true, std::nullopt};
    PendingJoinNotifier pending;
    DeepLinkBootstrap bootstrap(pending, session, session.changes);

    pending.set(PendingJoin{QStringLiteral("r1"), QStringLiteral("wss://there.example/ws")});
    Q_EMIT session.changes.changed();
    clock.advance(100);
    EXPECT_EQ(session.calls,
              (QStringList{QStringLiteral("signOut"), QStringLiteral("server wss://there.example/ws")}));

    // Signed in on the new server: the join goes out once and is cleared.
    session.state.ready = true;
    session.state.signedIn = true;
    Q_EMIT session.changes.changed();
    Q_EMIT session.changes.changed();
    EXPECT_EQ(session.calls.count(QStringLiteral("join r1")), 1);
    EXPECT_FALSE(pending.value());
}

TEST(ShareIntentBootstrapTest, OpensTheLibraryOnceSignedInUnlessOneIsOnScreen) {
    PendingImportUrlNotifier pendingImport;
    LibraryMountedNotifier mounted;
    Notifier libraryClient;
    bool hasClient = false;
    ShareIntentBootstrap bootstrap(pendingImport, mounted, libraryClient, [&] { return hasClient; });
    int opened = 0;
    QObject::connect(&bootstrap, &ShareIntentBootstrap::openLibraryRequested, [&] { ++opened; });

    pendingImport.set(QStringLiteral("https://example.com/track"));
    EXPECT_EQ(opened, 0);  // signed out: the link waits
    hasClient = true;
    Q_EMIT libraryClient.changed();
    EXPECT_EQ(opened, 1);

    // The library screen is up and takes the link itself.
    mounted.registerMount();
    Q_EMIT libraryClient.changed();
    EXPECT_EQ(opened, 1);
    mounted.unregisterMount();
    pendingImport.clear();
    Q_EMIT libraryClient.changed();
    EXPECT_EQ(opened, 1);
}

}  // namespace
}  // namespace korvanta
