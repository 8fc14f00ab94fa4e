#include "core/async_provider.h"
#include "platform/credential_store.h"
#include "platform/keychain_key_value_store.h"
#include "platform/memory_key_value_store.h"
#include "protocol/errors.h"
#include "run_task.h"
#include "services/auth/session_store.h"
#include "state/device_id_provider.h"
#include "state/server_url_notifier.h"
#include "state/session.h"
#include "wait_until.h"

#include <QCoroTask>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace korvanta {
namespace {

using testing::waitUntil;

QCoro::Task<QString> loadedText() {
    co_return QStringLiteral("dev-1");
}

using testing::awaitTask;

class KeychainStoreTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString iniPath() const { return dir.filePath(QStringLiteral("settings.ini")); }
    KeychainKeyValueStore store{QStringLiteral("korvanta-test"),
                                std::make_unique<QSettings>(iniPath(), QSettings::IniFormat)};
};

TEST_F(KeychainStoreTest, PreferencesLiveInSettingsAndSecretsNeverReachThem) {
    awaitTask(store.write(QStringLiteral("last_room_id"), QStringLiteral("room-1")));
    awaitTask(store.write(QStringLiteral("session_token"), QStringLiteral("secret-token-value")));

    EXPECT_EQ(awaitTask(store.read(QStringLiteral("last_room_id"))), QStringLiteral("room-1"));
    EXPECT_EQ(awaitTask(store.read(QStringLiteral("session_token"))), QStringLiteral("secret-token-value"));

    QFile file(iniPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray onDisk = file.readAll();
    EXPECT_TRUE(onDisk.contains("room-1"));
    EXPECT_FALSE(onDisk.contains("secret-token-value"));

    awaitTask(store.remove(QStringLiteral("session_token")));
    awaitTask(store.remove(QStringLiteral("last_room_id")));
    EXPECT_EQ(awaitTask(store.read(QStringLiteral("session_token"))), std::nullopt);
    EXPECT_EQ(awaitTask(store.read(QStringLiteral("last_room_id"))), std::nullopt);
}

TEST_F(KeychainStoreTest, ReadsOfMissingKeysAnswerAbsent) {
    EXPECT_EQ(awaitTask(store.read(QStringLiteral("session_user_json"))), std::nullopt);
    EXPECT_EQ(awaitTask(store.read(QStringLiteral("right_pane_width"))), std::nullopt);
}

// Ends when the task ends; the outcome stays readable after that.
struct Finished {
    bool done = false;
    std::optional<QString> value;
};

QCoro::Task<> readInto(QCoro::Task<std::optional<QString>> task, std::shared_ptr<Finished> out) {
    out->value = co_await std::move(task);
    out->done = true;
}

QCoro::Task<> runInto(QCoro::Task<> task, std::shared_ptr<Finished> out) {
    co_await std::move(task);
    out->done = true;
}

QStringList storeLogLines;
void recordStoreLines(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (message.startsWith(QStringLiteral("[store]"))) storeLogLines.append(message);
}

// The app may quit while a credential-store job runs (a sign-out on the way
// out). The job finishes later; the call it belongs to must end without
// touching the destroyed store.
TEST(KeychainStoreLifetime, CallsPendingWhenTheStoreIsDestroyedEndQuietly) {
    QTemporaryDir dir;
    storeLogLines.clear();
    const auto previous = qInstallMessageHandler(recordStoreLines);
    std::vector<std::shared_ptr<Finished>> calls;
    {
        KeychainKeyValueStore store(
            QStringLiteral("korvanta-test"),
            std::make_unique<QSettings>(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat));
        for (int i = 0; i < 3; ++i) calls.push_back(std::make_shared<Finished>());
        readInto(store.read(QStringLiteral("session_token")), calls[0]);
        runInto(store.write(QStringLiteral("session_user_json"), QStringLiteral("{}")), calls[1]);
        runInto(store.remove(QStringLiteral("session_token")), calls[2]);
        // A credential store that answers at once leaves nothing pending.
        if (std::all_of(calls.begin(), calls.end(), [](const auto& call) { return call->done; })) {
            qInstallMessageHandler(previous);
            GTEST_SKIP() << "the credential store answered synchronously";
        }
    }
    const bool finished = waitUntil(
        [&] { return std::all_of(calls.begin(), calls.end(), [](const auto& call) { return call->done; }); },
        10000);
    qInstallMessageHandler(previous);
    ASSERT_TRUE(finished);
    EXPECT_FALSE(calls[0]->value.has_value());
    // The fall-back to memory belongs to a live store; none is announced.
    EXPECT_TRUE(storeLogLines.isEmpty()) << storeLogLines.join(QLatin1Char('\n')).toStdString();
}

TEST(StoredSession, LoadsEachStoredShape) {
    struct Case {
        const char* name;
        QHash<QString, QString> stored;
        bool expectSession;
        QString expectId;
        std::optional<QString> expectToken;
    };
    const QString user = QStringLiteral(
        R"({"id":"u1","email":"a@b.c","displayName":"Ann","oauthProvider":"google","isAdmin":"yes"})");
    const std::vector<Case> cases = {
        {"nothing stored", {}, false, {}, std::nullopt},
        {"blank developer name", {{"dev_display_name", ""}}, false, {}, std::nullopt},
        {"developer", {{"dev_display_name", "  Max Power "}}, true, "max power", std::nullopt},
        {"browser", {{"session_token", "t"}, {"session_user_json", user}}, true, "u1", QStringLiteral("t")},
        {"user without token", {{"session_user_json", user}}, true, "u1", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryKeyValueStore store;
        for (auto it = c.stored.begin(); it != c.stored.end(); ++it) store.set(it.key(), it.value());
        const auto session = awaitTask(SessionStore(store).load());
        ASSERT_EQ(session.has_value(), c.expectSession);
        if (!session) continue;
        EXPECT_EQ(session->user.id, c.expectId);
        EXPECT_EQ(session->sessionToken, c.expectToken);
        EXPECT_FALSE(session->user.isAdmin);  // only the literal true makes an admin
    }
}

TEST(StoredSession, CorruptStoredUserFailsTheLoad) {
    MemoryKeyValueStore store;
    store.set(QStringLiteral("session_user_json"), QStringLiteral(R"({"id":"u1"})"));
    EXPECT_ANY_THROW(awaitTask(SessionStore(store).load()));
}

// A stored session is handed out only for the server that issued it; one
// from elsewhere is forgotten, so its token is never sent to the server now
// configured.
TEST(StoredSession, IsHandedOutOnlyForTheServerThatIssuedIt) {
    const QString here = QStringLiteral("wss://here.example/ws");
    const QString user =
        QStringLiteral(R"({"id":"u1","email":"a@b.c","displayName":"Ann","oauthProvider":"google"})");
    struct Case {
        const char* name;
        QHash<QString, QString> stored;
        bool expectSession;
    };
    const std::vector<Case> cases = {
        {"browser, this server",
         {{"session_token", "t"}, {"session_user_json", user}, {"session_server_url", here}},
         true},
        {"browser, another server",
         {{"session_token", "t"},
          {"session_user_json", user},
          {"session_server_url", "ws://evil.example/ws"}},
         false},
        {"browser, server unknown", {{"session_token", "t"}, {"session_user_json", user}}, false},
        {"developer, another server",
         {{"dev_display_name", "Max"}, {"session_server_url", "ws://x/ws"}},
         false},
        {"developer, server unknown", {{"dev_display_name", "Max"}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryKeyValueStore store;
        store.set(QStringLiteral("server_url"), here);
        for (auto it = c.stored.begin(); it != c.stored.end(); ++it) store.set(it.key(), it.value());
        ServerUrlNotifier serverUrl(store);
        const auto session = awaitTask(SessionStore(store, &serverUrl).load());
        ASSERT_EQ(session.has_value(), c.expectSession);
        if (session) {
            EXPECT_EQ(session->server, here);
        } else {
            EXPECT_FALSE(store.get(QStringLiteral("session_token")).has_value());
        }
    }
}

// A sign-out whose removal the credential store refuses is reported, the
// value is never handed out again, and the next start tries again. (Here no
// credential store answers, which is what a refusing one looks like.)
TEST_F(KeychainStoreTest, ARefusedRemovalIsReportedAndTheValueNeverReadAgain) {
    const QString token = QStringLiteral("session_token");
    // The settings' record of what the credential store holds.
    const QString tracking = QStringLiteral("credential_store/session_token");
    {
        QSettings settings(iniPath(), QSettings::IniFormat);
        // An earlier run kept the token in the credential store.
        settings.setValue(tracking, QStringLiteral("held"));
    }
    // A failed read first: the store keeps secrets in memory from then on,
    // yet the removal must still go to the credential store.
    awaitTask(store.read(QStringLiteral("session_user_json")));
    if (!store.secretsInMemory()) GTEST_SKIP() << "a credential store answers here";
    bool reported = false;
    try {
        awaitTask(store.remove(token));
    } catch (const UserFacingError&) {
        reported = true;
    }
    EXPECT_TRUE(reported);
    EXPECT_EQ(QSettings(iniPath(), QSettings::IniFormat).value(tracking).toString(),
              QStringLiteral("removing"));

    KeychainKeyValueStore nextStart(QStringLiteral("korvanta-test"),
                                    std::make_unique<QSettings>(iniPath(), QSettings::IniFormat));
    EXPECT_EQ(awaitTask(nextStart.read(token)), std::nullopt);
    EXPECT_EQ(QSettings(iniPath(), QSettings::IniFormat).value(tracking).toString(),
              QStringLiteral("removing"))
        << "the removal is tried again at every start until it succeeds";
    // This run signs in again: its own token is read back, the old one never.
    awaitTask(nextStart.write(token, QStringLiteral("new-token")));
    EXPECT_EQ(awaitTask(nextStart.read(token)), QStringLiteral("new-token"));
}

// A credential store whose entries a test can lock away. Locked, it acts as
// a locked Secret Service keyring does: reads and writes fail, and a
// deletion finds nothing.
struct LockableEntries {
    QHash<QString, QString> entries;
    bool locked = false;
    // Says "removed" and keeps the entry, as QtKeychain's libsecret backend
    // does with a locked collection.
    bool keepsWhatItRemoves = false;
    // Locked, a read finds nothing rather than failing, as libsecret's
    // lookup does on a locked Secret Service collection.
    bool hidesWhileLocked = false;
};

class LockableCredentialStore final : public CredentialStore {
public:
    explicit LockableCredentialStore(std::shared_ptr<LockableEntries> state) : state_(std::move(state)) {}

    QCoro::Task<Result> read(QString key) override {
        if (state_->locked && state_->hidesWhileLocked) co_return Result{Outcome::notFound, {}, {}};
        if (state_->locked) co_return Result{Outcome::failed, {}, QStringLiteral("locked")};
        if (!state_->entries.contains(key)) co_return Result{Outcome::notFound, {}, {}};
        co_return Result{Outcome::done, state_->entries.value(key), {}};
    }
    // A search lists locked entries too, without their values.
    QCoro::Task<Result> held(QString key) override {
        co_return Result{state_->entries.contains(key) ? Outcome::done : Outcome::notFound, {}, {}};
    }
    QCoro::Task<Result> write(QString key, QString value) override {
        if (state_->locked) co_return Result{Outcome::failed, {}, QStringLiteral("locked")};
        state_->entries.insert(key, value);
        co_return Result{Outcome::done, {}, {}};
    }
    QCoro::Task<Result> remove(QString key) override {
        if (state_->keepsWhatItRemoves) co_return Result{Outcome::done, {}, {}};
        if (state_->locked || !state_->entries.remove(key)) co_return Result{Outcome::notFound, {}, {}};
        co_return Result{Outcome::done, {}, {}};
    }

private:
    std::shared_ptr<LockableEntries> state_;
};

// The app's store as a start makes it, over its settings and that keyring.
std::unique_ptr<KeychainKeyValueStore> storeOver(const QString& iniPath,
                                                 std::shared_ptr<LockableEntries> keyring) {
    return std::make_unique<KeychainKeyValueStore>(
        QStringLiteral("korvanta-test"), std::make_unique<QSettings>(iniPath, QSettings::IniFormat),
        std::make_unique<LockableCredentialStore>(std::move(keyring)));
}

// Signing out while the keyring is locked: the deletion answers "not found"
// although the token is still there. The sign-out says it could not remove
// it, and the next start never hands the old token out: it deletes it first.
TEST_F(KeychainStoreTest, NotFoundWhileLockedIsNoRemoval) {
    const QString token = QStringLiteral("session_token");
    const QString tracking = KeychainKeyValueStore::trackingKey(token);
    auto keyring = std::make_shared<LockableEntries>();
    const auto startApp = [&] { return storeOver(iniPath(), keyring); };
    auto app = startApp();
    awaitTask(app->write(token, QStringLiteral("old-token")));

    keyring->locked = true;
    bool reported = false;
    try {
        awaitTask(app->remove(token));
    } catch (const UserFacingError& error) {
        reported = true;
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QStringLiteral("could not be removed")));
    }
    EXPECT_TRUE(reported) << "the sign-out must say the sign-in is still on this computer";
    EXPECT_EQ(QSettings(iniPath(), QSettings::IniFormat).value(tracking).toString(),
              QStringLiteral("removing"));
    app.reset();

    // Still locked at the next start: the old token stays out of reach.
    app = startApp();
    EXPECT_EQ(awaitTask(app->read(token)), std::nullopt);
    app.reset();

    keyring->locked = false;
    app = startApp();
    EXPECT_EQ(awaitTask(app->read(token)), std::nullopt);
    EXPECT_FALSE(keyring->entries.contains(token)) << "the start deletes what the sign-out left";
    EXPECT_FALSE(QSettings(iniPath(), QSettings::IniFormat).contains(tracking));
    // A key this app never stored: "not found" is a plain, finished removal.
    awaitTask(app->remove(QStringLiteral("session_user_json")));
}

// A sign-out the credential store says it carried out but did not: the
// user is told, and no later start signs in with what it kept. Whether the
// store reads it back meanwhile (unlocked) or hides it from a read (a
// locked keyring) makes no difference.
class ClaimedRemovalTest : public KeychainStoreTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ClaimedRemovalTest, ARemovalTheStoreOnlyClaimsEndsTheSignInAllTheSame) {
    const bool hiddenByLock = GetParam();
    auto keyring = std::make_shared<LockableEntries>();
    const auto startApp = [&] { return storeOver(iniPath(), keyring); };
    auto app = startApp();
    {
        SessionStore sessions(*app, nullptr);
        Session session;
        session.user.id = "u1";
        session.user.displayName = "Ada";
        session.sessionToken = QStringLiteral("old-token");
        awaitTask(sessions.saveBrowserSession(session));
        ASSERT_TRUE(awaitTask(sessions.load()).has_value());

        keyring->keepsWhatItRemoves = true;
        keyring->locked = hiddenByLock;
        keyring->hidesWhileLocked = hiddenByLock;
        std::optional<QString> told;
        try {
            awaitTask(sessions.forget());
        } catch (const UserFacingError& error) {
            told = QString::fromUtf8(error.what());
        }
        ASSERT_TRUE(told.has_value()) << "the sign-out must say the sign-in is still on this computer";
        EXPECT_TRUE(
            told->contains(QStringLiteral("could not be removed from the system's credential store")));
    }
    ASSERT_TRUE(keyring->entries.contains(QStringLiteral("session_token")));
    const auto settingsText = [&] {
        QFile file(iniPath());
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll());
    };
    EXPECT_FALSE(settingsText().contains(QStringLiteral("old-token"))) << "the settings never hold the token";
    app.reset();
    // Unlocked again before the next start, the kept entry reads back.
    keyring->locked = false;

    // Two starts while the store still keeps it: the second start's removal
    // was "done" again, and still nothing signs in.
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        app = startApp();
        EXPECT_FALSE(awaitTask(SessionStore(*app, nullptr).load()).has_value());
        app.reset();
    }

    keyring->keepsWhatItRemoves = false;
    app = startApp();
    EXPECT_EQ(awaitTask(app->read(QStringLiteral("session_token"))), std::nullopt);
    EXPECT_FALSE(keyring->entries.contains(QStringLiteral("session_token")))
        << "removed once the store lets go";
    // A new sign-in is read back as ever.
    awaitTask(app->write(QStringLiteral("session_token"), QStringLiteral("new-token")));
    EXPECT_EQ(awaitTask(app->read(QStringLiteral("session_token"))), QStringLiteral("new-token"));
}

INSTANTIATE_TEST_SUITE_P(Keyrings, ClaimedRemovalTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "hiddenByLock" : "readBack"; });

// A sign-out the keyring refused does not block the next sign-in of the same
// user: signed in again (the same user and server, a new token) once the
// keyring is unlocked, the next start is signed in, while the token the
// sign-out could not remove is still never taken.
TEST_F(KeychainStoreTest, ASignInAfterARefusedSignOutIsKeptAcrossAStart) {
    struct Case {
        const char* name;
        bool keepsWhatItRemoves;  // says "removed" and keeps it (marked by fingerprint)
        bool hidesWhileLocked;
    };
    const Case cases[] = {
        {"removal claimed, entry kept", true, false},
        {"removal claimed, entry hidden by the lock", true, true},
        {"entry not found while locked", false, false},
    };
    const QString tokenKey = QStringLiteral("session_token");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(iniPath());
        auto keyring = std::make_shared<LockableEntries>();
        const auto startApp = [&] { return storeOver(iniPath(), keyring); };
        Session session;
        session.user.id = "u1";
        session.user.displayName = "Ada";
        session.server = QStringLiteral("ws://music.example:8080/ws");
        session.sessionToken = QStringLiteral("old-token");
        auto app = startApp();
        {
            SessionStore sessions(*app, nullptr);
            awaitTask(sessions.saveBrowserSession(session));

            keyring->locked = true;
            keyring->keepsWhatItRemoves = c.keepsWhatItRemoves;
            keyring->hidesWhileLocked = c.hidesWhileLocked;
            bool told = false;
            try {
                awaitTask(sessions.forget());
            } catch (const UserFacingError&) {
                told = true;
            }
            ASSERT_TRUE(told) << "the sign-out says the sign-in is still on this computer";

            // Unlocked, the user signs in again in the same run.
            keyring->locked = false;
            session.sessionToken = QStringLiteral("new-token");
            awaitTask(sessions.saveBrowserSession(session));
        }
        app.reset();

        app = startApp();
        const auto loaded = awaitTask(SessionStore(*app, nullptr).load());
        ASSERT_TRUE(loaded.has_value()) << "the new sign-in is kept across the start";
        EXPECT_EQ(loaded->user.id, QStringLiteral("u1"));
        EXPECT_EQ(loaded->sessionToken, QStringLiteral("new-token"));
        for (const char* key : {"session_token", "session_user_json", "session_server_url"})
            EXPECT_TRUE(keyring->entries.contains(QString::fromLatin1(key))) << key << " was deleted";
        app.reset();

        if (!c.keepsWhatItRemoves) continue;
        // The keyring hands back what it kept: that token is still refused.
        keyring->entries.insert(tokenKey, QStringLiteral("old-token"));
        app = startApp();
        EXPECT_EQ(awaitTask(app->read(tokenKey)), std::nullopt);
        app.reset();
    }
}

// A developer sign-in while the keyring stays locked and keeps the earlier
// browser sign-in: it signs in (no sign-out's words), and so does the next
// start, never with the browser sign-in's token.
TEST_F(KeychainStoreTest, ADeveloperSignInOverALockedKeyringSignsInAsItSays) {
    auto keyring = std::make_shared<LockableEntries>();
    const auto startApp = [&] { return storeOver(iniPath(), keyring); };
    auto app = startApp();
    Session browser;
    browser.user.id = "u1";
    browser.user.displayName = "Ada";
    browser.sessionToken = QStringLiteral("old-token");
    awaitTask(SessionStore(*app, nullptr).saveBrowserSession(browser));

    keyring->locked = true;
    keyring->keepsWhatItRemoves = true;
    std::optional<std::string> refusal;
    try {
        awaitTask(SessionStore(*app, nullptr).saveDevSession(QStringLiteral("max")));
    } catch (const std::exception& error) {
        refusal = error.what();
    }
    EXPECT_FALSE(refusal.has_value()) << *refusal;
    app.reset();

    app = startApp();
    const auto loaded = awaitTask(SessionStore(*app, nullptr).load());
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->user.displayName, QStringLiteral("max"));
    EXPECT_EQ(loaded->sessionToken, std::nullopt);
}

TEST(DeviceId, StoredIdIsKeptAndBlankOneReplaced) {
    MemoryKeyValueStore store;
    store.set(QStringLiteral("device_id"), QString());
    DeviceIdProvider provider(store);
    const QString id = awaitTask(provider.get());
    EXPECT_EQ(id.size(), 36);
    EXPECT_EQ(store.get(QStringLiteral("device_id")), id);
    EXPECT_EQ(awaitTask(provider.get()), id);

    MemoryKeyValueStore stored;
    stored.set(QStringLiteral("device_id"), QStringLiteral("dev-1"));
    DeviceIdProvider fromStore(stored);
    EXPECT_EQ(awaitTask(fromStore.get()), QStringLiteral("dev-1"));
}

TEST(AsyncProviderTest, CachedValueIsTheSameOnEveryRead) {
    int loads = 0;
    AsyncProvider<QString> provider([&loads]() -> QCoro::Task<QString> {
        ++loads;
        return loadedText();
    });
    for (int read = 0; read < 3; ++read) {
        SCOPED_TRACE(read);
        EXPECT_EQ(awaitTask(provider.get()), QStringLiteral("dev-1"));
    }
    EXPECT_EQ(loads, 1);
    provider.invalidate();
    EXPECT_EQ(awaitTask(provider.get()), QStringLiteral("dev-1"));
    EXPECT_EQ(loads, 2);
}

TEST(ServerUrl, StoredUrlLoadsAndBlankUpdateRestoresTheDefault) {
    qunsetenv(kServerUrlEnvironment);
    MemoryKeyValueStore store;
    store.set(QStringLiteral("server_url"), QStringLiteral(" ws://venue.local:9000/ws "));
    ServerUrlNotifier url(store);
    EXPECT_EQ(url.value(), ServerUrlNotifier::defaultServerUrl());
    awaitTask(url.load());
    EXPECT_EQ(url.value(), QStringLiteral("ws://venue.local:9000/ws"));

    url.update(QStringLiteral("   "));
    EXPECT_EQ(url.value(), ServerUrlNotifier::defaultServerUrl());
    EXPECT_FALSE(store.get(QStringLiteral("server_url")).has_value());

    url.update(QStringLiteral(" ws://other/ws"));
    EXPECT_EQ(store.get(QStringLiteral("server_url")), QStringLiteral("ws://other/ws"));
}

TEST(ServerUrl, EnvironmentOverrideWinsOverTheStoredUrl) {
    qputenv(kServerUrlEnvironment, "ws://127.0.0.1:18080/ws");
    MemoryKeyValueStore store;
    store.set(QStringLiteral("server_url"), QStringLiteral("ws://venue.local/ws"));
    ServerUrlNotifier url(store);
    awaitTask(url.load());
    EXPECT_EQ(url.value(), QStringLiteral("ws://127.0.0.1:18080/ws"));
    qunsetenv(kServerUrlEnvironment);
}

}  // namespace
}  // namespace korvanta
