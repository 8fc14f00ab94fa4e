#include "services/update/app_update.h"
#include "composition/app_container.h"
#include "fake_clock.h"
#include "platform/memory_key_value_store.h"
#include "services/update/app_update_downloader.h"
#include "services/update/app_update_provider.h"
#include "services/update/app_update_verifier.h"
#include "state/app_version.h"
#include "state/server_url_notifier.h"
#include "wait_until.h"

#include <QCoroTask>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <QSettings>

#include <gtest/gtest.h>

#include <stdexcept>

namespace korvanta {
namespace {

using testing::waitUntil;

// Whoever can write the user's settings must not choose whom the app
// trusts to run an installer.
TEST(InstallerPublisher, NoSettingChangesIt) {
    QSettings settings;
    settings.setValue(QStringLiteral("update/expected_publisher"), QStringLiteral("Someone Else"));
    settings.sync();
    EXPECT_EQ(SignatureVerifier::configuredPublisher(), QStringLiteral("Korvanta"));
    settings.remove(QStringLiteral("update/expected_publisher"));
}

TEST(IsNewerVersion, Table) {
    struct Case {
        const char* candidate;
        const char* current;
        bool newer;
    };
    const Case cases[] = {
        {"1.2.4", "1.2.3", true},   {"1.2.3", "1.2.3", false},    {"1.2.2", "1.2.3", false},
        {"1.10.0", "1.9.9", true},  {"1.2.3+5", "1.2.3.4", true}, {"1.2.3+4", "1.2.3.4", false},
        {"1.2.3.1", "1.2.3", true}, {"1.2.3.0", "1.2.3", false},  {"1.2.x", "1.2.0", false},
        {"1.2.x", "1.2.1", false},  {"2", "1.99.99", true},       {"", "0.0.1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.candidate) + " vs " + c.current);
        EXPECT_EQ(isNewerVersion(QString::fromUtf8(c.candidate), QString::fromUtf8(c.current)), c.newer);
    }
}

class FakeDownloader final : public UpdateDownloader {
public:
    explicit FakeDownloader(Clock& clock) : clock_(clock) {}

    int status = 200;
    QByteArray release;
    bool failGet = false;
    // The download runs for this long in virtual time, in two chunks.
    std::int64_t downloadMs = 0;
    qint64 total = 100;
    int downloadStatus = 200;
    QList<QUrl> requested;
    QList<QUrl> downloaded;

    void setRelease(const QString& version, const QString& url) {
        release = QStringLiteral(R"({"platforms":{"windows":{"version":"%1","url":"%2"}}})")
                      .arg(version, url)
                      .toUtf8();
    }

    QCoro::Task<Reply> get(QUrl url, int) override {
        requested.append(url);
        if (failGet) throw std::runtime_error("connection refused");
        co_return Reply{status, release};
    }
    QCoro::Task<> download(QUrl url, QString, Progress progress) override {
        downloaded.append(url);
        if (downloadStatus != 200)
            throw std::runtime_error("download returned " + std::to_string(downloadStatus));
        progress(50, total);
        co_await clock_.sleep(downloadMs);
        progress(100, total);
    }

private:
    Clock& clock_;
};

class FakeVerifier final : public InstallerVerifier {
public:
    bool accept = true;
    QStringList verified;
    bool verify(const QString& path, QString* reason) override {
        verified.append(path);
        if (!accept) *reason = QStringLiteral("bad signature");
        return accept;
    }
};

class FakeLauncher final : public ProcessLauncher {
public:
    bool ok = true;
    QList<QPair<QString, QStringList>> started;
    bool startDetached(const QString& program, const QStringList& arguments) override {
        started.append({program, arguments});
        return ok;
    }
};

class AppUpdateTest : public ::testing::Test {
protected:
    void SetUp() override { AppVersion::setForTesting(QStringLiteral("1.2.3+4")); }
    void TearDown() override { AppVersion::setForTesting(std::nullopt); }

    std::unique_ptr<AppUpdateController> makeController(
        const QString& base = QStringLiteral("https://music.example")) {
        return std::make_unique<AppUpdateController>(
            base, AppUpdateController::Dependencies{clock, store, downloader, verifier, launcher,
                                                    [this](int code) { exitCodes.append(code); },
                                                    QStringLiteral("/tmp/updates")});
    }

    testing::FakeClock clock;
    MemoryKeyValueStore store;
    FakeDownloader downloader{clock};
    FakeVerifier verifier;
    FakeLauncher launcher;
    QList<int> exitCodes;
};

TEST_F(AppUpdateTest, ChecksAtStartAndEverySixHours) {
    downloader.setRelease(QStringLiteral("1.2.4"), QStringLiteral("/downloads/setup.exe"));
    auto controller = makeController();
    controller->start();
    clock.advance(0);
    ASSERT_EQ(downloader.requested.size(), 1);
    EXPECT_EQ(downloader.requested[0], QUrl(QStringLiteral("https://music.example/api/releases/latest")));
    ASSERT_TRUE(controller->value().available);
    EXPECT_EQ(controller->value().available->version, QStringLiteral("1.2.4"));
    EXPECT_TRUE(controller->value().showBanner());

    clock.advance(AppUpdateController::kCheckIntervalMs - 1);
    EXPECT_EQ(downloader.requested.size(), 1);
    clock.advance(1);
    EXPECT_EQ(downloader.requested.size(), 2);

    // A later check that finds nothing newer keeps the earlier offer.
    downloader.setRelease(QStringLiteral("1.2.3"), QStringLiteral("/downloads/setup.exe"));
    clock.advance(AppUpdateController::kCheckIntervalMs);
    EXPECT_EQ(controller->value().available->version, QStringLiteral("1.2.4"));
}

TEST_F(AppUpdateTest, ChecksThatChangeNothing) {
    struct Case {
        const char* name;
        std::optional<QString> running;
        int status;
        QByteArray body;
        bool failGet;
    };
    const QByteArray newer = R"({"platforms":{"windows":{"version":"9.0.0","url":"/setup.exe"}}})";
    const Case cases[] = {
        {"version lookup failed", std::nullopt, 200, newer, false},
        {"same version", QStringLiteral("9.0.0"), 200, newer, false},
        {"not 200", QStringLiteral("1.0.0"), 404, newer, false},
        {"network failure", QStringLiteral("1.0.0"), 200, newer, true},
        {"not JSON", QStringLiteral("1.0.0"), 200, "<html>", false},
        {"no windows entry", QStringLiteral("1.0.0"), 200, R"({"platforms":{"mac":{}}})", false},
        {"version not text", QStringLiteral("1.0.0"), 200,
         R"({"platforms":{"windows":{"version":9,"url":"/setup.exe"}}})", false},
        {"version with a path", QStringLiteral("1.0.0"), 200,
         R"({"platforms":{"windows":{"version":"9.0\\..\\..\\x","url":"/setup.exe"}}})", false},
        {"version with a quote", QStringLiteral("1.0.0"), 200,
         R"({"platforms":{"windows":{"version":"9.0\" & calc","url":"/setup.exe"}}})", false},
        {"url to another host", QStringLiteral("1.0.0"), 200,
         R"({"platforms":{"windows":{"version":"9.0.0","url":"//evil.example/setup.exe"}}})", false},
        {"absolute url", QStringLiteral("1.0.0"), 200,
         R"({"platforms":{"windows":{"version":"9.0.0","url":"https://evil.example/setup.exe"}}})", false},
        {"url without slash", QStringLiteral("1.0.0"), 200,
         R"({"platforms":{"windows":{"version":"9.0.0","url":"@evil.example/setup.exe"}}})", false},
        {"url with backslash", QStringLiteral("1.0.0"), 200,
         R"({"platforms":{"windows":{"version":"9.0.0","url":"/\\evil.example/setup.exe"}}})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppVersion::setForTesting(c.running);
        downloader.status = c.status;
        downloader.release = c.body;
        downloader.failGet = c.failGet;
        auto controller = makeController();
        QCoro::waitFor(controller->check());
        EXPECT_FALSE(controller->value().available);
    }
}

TEST_F(AppUpdateTest, DismissHidesTheBannerUntilANewerRelease) {
    downloader.setRelease(QStringLiteral("1.2.4"), QStringLiteral("/setup.exe"));
    auto controller = makeController();
    QCoro::waitFor(controller->check());
    QCoro::waitFor(controller->dismiss());
    EXPECT_FALSE(controller->value().showBanner());
    EXPECT_EQ(store.get(AppUpdateController::kDismissedKey), QStringLiteral("1.2.4"));

    // A new controller (a restart) reads the dismissed version back.
    auto restarted = makeController();
    restarted->start();
    clock.advance(0);
    EXPECT_EQ(restarted->value().dismissedVersion, QStringLiteral("1.2.4"));
    EXPECT_FALSE(restarted->value().showBanner());

    downloader.setRelease(QStringLiteral("1.2.5"), QStringLiteral("/setup.exe"));
    QCoro::waitFor(restarted->check());
    EXPECT_TRUE(restarted->value().showBanner());
}

TEST_F(AppUpdateTest, RunDownloadsVerifiesLaunchesAndExits) {
    downloader.setRelease(QStringLiteral("1.3.0"), QStringLiteral("/downloads/setup.exe"));
    downloader.downloadMs = 1000;
    auto controller = makeController();
    QCoro::waitFor(controller->check());
    QCoro::waitFor(controller->dismiss());

    std::optional<std::optional<QString>> result;
    QCoro::connect(controller->run(), controller.get(), [&](std::optional<QString> r) { result = r; });
    EXPECT_EQ(controller->value().phase, UpdatePhase::downloading);
    ASSERT_TRUE(controller->value().progress);
    EXPECT_DOUBLE_EQ(*controller->value().progress, 0.5);
    // The banner shows during a run although the version was dismissed.
    EXPECT_TRUE(controller->value().showBanner());

    // A second run during the download does nothing.
    EXPECT_EQ(QCoro::waitFor(controller->run()), std::nullopt);
    EXPECT_EQ(downloader.downloaded.size(), 1);

    clock.advance(1000);
    EXPECT_EQ(controller->value().phase, UpdatePhase::launching);
    EXPECT_FALSE(controller->value().progress);
    EXPECT_EQ(downloader.downloaded[0], QUrl(QStringLiteral("https://music.example/downloads/setup.exe")));
    EXPECT_EQ(verifier.verified, QStringList{QStringLiteral("/tmp/updates/Korvanta-Setup-1.3.0.exe")});
    ASSERT_EQ(launcher.started.size(), 1);
    EXPECT_EQ(launcher.started[0].first, QStringLiteral("/tmp/updates/Korvanta-Setup-1.3.0.exe"));
    EXPECT_EQ(launcher.started[0].second, QStringList{QStringLiteral("/SILENT")});
    EXPECT_TRUE(exitCodes.isEmpty());
    clock.advance(AppUpdateController::kExitDelayMs);
    EXPECT_EQ(exitCodes, QList<int>{0});
}

TEST_F(AppUpdateTest, FailedRunsNeverLaunchAndLeaveTheOfferInPlace) {
    struct Case {
        const char* name;
        int downloadStatus;
        bool verifies;
        bool launches;
        bool expectLaunchAttempt;
    };
    const Case cases[] = {
        {"download refused", 404, true, true, false},
        {"verification fails", 200, false, true, false},
        {"installer cannot start", 200, true, false, true},
    };
    downloader.setRelease(QStringLiteral("1.3.0"), QStringLiteral("/setup.exe"));
    downloader.total = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        downloader.downloadStatus = c.downloadStatus;
        verifier.accept = c.verifies;
        launcher.ok = c.launches;
        launcher.started.clear();
        auto controller = makeController();
        QCoro::waitFor(controller->check());
        std::optional<QString> message = QCoro::waitFor(controller->run());
        EXPECT_EQ(message, AppUpdateController::kFailureMessage);
        EXPECT_EQ(controller->value().phase, UpdatePhase::idle);
        EXPECT_FALSE(controller->value().progress);
        EXPECT_TRUE(controller->value().available);
        EXPECT_EQ(launcher.started.size(), c.expectLaunchAttempt ? 1 : 0);
        clock.advance(AppUpdateController::kExitDelayMs);
        EXPECT_TRUE(exitCodes.isEmpty());
    }
}

TEST_F(AppUpdateTest, DownloadWithoutLengthShowsNoProgress) {
    downloader.setRelease(QStringLiteral("1.3.0"), QStringLiteral("/setup.exe"));
    downloader.total = -1;
    downloader.downloadMs = 10;
    auto controller = makeController();
    QCoro::waitFor(controller->check());
    QCoro::connect(controller->run(), controller.get(), [](std::optional<QString>) {});
    EXPECT_FALSE(controller->value().progress);
    clock.advance(10);
    EXPECT_FALSE(controller->value().progress);
    // Let the run reach its end, so no coroutine outlives the test.
    clock.advance(60'000);
}

TEST_F(AppUpdateTest, ReplacedControllerDropsLateResults) {
    downloader.setRelease(QStringLiteral("1.3.0"), QStringLiteral("/setup.exe"));
    downloader.downloadMs = 1000;
    auto controller = makeController();
    QCoro::waitFor(controller->check());
    QCoro::connect(controller->run(), controller.get(), [](std::optional<QString>) {});
    // A server change replaces the controller mid-download.
    controller.reset();
    clock.advance(1000);
    // The old run may still finish its launch, but touches no freed state.
    auto fresh = makeController();
    EXPECT_FALSE(fresh->value().available);
    EXPECT_EQ(fresh->value().phase, UpdatePhase::idle);
    clock.advance(60'000);
}

TEST_F(AppUpdateTest, ServerChangeDropsTheOfferAndChecksTheNewServerAtOnce) {
    downloader.setRelease(QStringLiteral("1.3.0"), QStringLiteral("/setup.exe"));
    ServerUrlNotifier serverUrl(store);
    serverUrl.update(QStringLiteral("wss://one.example/ws"));
    AppUpdateProvider provider(serverUrl,
                               AppUpdateController::Dependencies{clock, store, downloader, verifier, launcher,
                                                                 [](int) {}, QStringLiteral("/tmp/updates")},
                               true);
    clock.advance(0);
    EXPECT_TRUE(downloader.requested.isEmpty()) << "no check before start-up starts it";
    provider.start();
    clock.advance(0);
    EXPECT_TRUE(provider.controller().value().available);

    downloader.setRelease(QStringLiteral("1.2.0"), QStringLiteral("/setup.exe"));
    serverUrl.update(QStringLiteral("wss://two.example/ws"));
    EXPECT_FALSE(provider.controller().value().available);
    clock.advance(0);
    ASSERT_EQ(downloader.requested.size(), 2);
    EXPECT_EQ(downloader.requested[1].host(), QStringLiteral("two.example"));
    EXPECT_FALSE(provider.controller().value().available);
}

TEST_F(AppUpdateTest, WithoutPublishedUpdatesNothingIsChecked) {
    downloader.setRelease(QStringLiteral("1.3.0"), QStringLiteral("/setup.exe"));
    ServerUrlNotifier serverUrl(store);
    AppUpdateProvider provider(serverUrl,
                               AppUpdateController::Dependencies{clock, store, downloader, verifier, launcher,
                                                                 [](int) {}, QStringLiteral("/tmp/updates")},
                               false);
    provider.start();
    clock.advance(AppUpdateController::kCheckIntervalMs * 2);
    EXPECT_TRUE(downloader.requested.isEmpty());
    EXPECT_FALSE(provider.controller().value().showBanner());
}

// The update check is the first request a client makes with no stored
// session; it must go to the server the user chose last time.
TEST(AppStart, FirstRequestGoesToTheStoredServer) {
    class RecordingDownloader final : public UpdateDownloader {
    public:
        explicit RecordingDownloader(QList<QUrl>& requested) : requested_(requested) {}
        QCoro::Task<Reply> get(QUrl url, int) override {
            requested_.append(url);
            co_return Reply{404, {}};
        }
        QCoro::Task<> download(QUrl, QString, Progress) override { co_return; }

    private:
        QList<QUrl>& requested_;
    };
    qunsetenv(kServerUrlEnvironment);
    AppVersion::setForTesting(QStringLiteral("1.2.3"));
    QList<QUrl> requested;
    auto store = std::make_unique<MemoryKeyValueStore>();
    store->set(QStringLiteral("server_url"), QStringLiteral("ws://stored.example:9000/ws"));
    AppContainer::Dependencies dependencies;
    dependencies.clock = std::make_unique<testing::FakeClock>();
    dependencies.store = std::move(store);
    dependencies.updateDownloader = std::make_unique<RecordingDownloader>(requested);
    dependencies.updateChecks = true;
    AppContainer app(std::move(dependencies));
    auto& clock = static_cast<testing::FakeClock&>(app.clock());

    app.startSession();
    ASSERT_TRUE(waitUntil(
        [&] {
            clock.advance(0);
            return !requested.isEmpty();
        },
        2000));
    EXPECT_EQ(requested.first().toString(), QStringLiteral("http://stored.example:9000/api/releases/latest"));
    EXPECT_EQ(app.serverUrl().value(), QStringLiteral("ws://stored.example:9000/ws"));
    AppVersion::setForTesting(std::nullopt);
}

// A download that fails, at once or half way, leaves no installer file.
TEST(UpdateDownload, AFailedDownloadLeavesNoPartialFile) {
    struct Case {
        const char* name;
        QByteArray response;
    };
    const Case cases[] = {
        {"server error", "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 4\r\n\r\noops"},
        {"cut off half way",
         "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\nContent-Type: application/octet-stream\r\n\r\n" +
             QByteArray(5000, 'x')},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTcpServer server;
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&server, &QTcpServer::newConnection, [&server, &c] {
            QTcpSocket* socket = server.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, &c] {
                socket->readAll();
                socket->write(c.response);
                socket->flush();
                socket->disconnectFromHost();
            });
        });
        const QString target = dir.filePath(QStringLiteral("Korvanta-Setup.exe"));
        QtUpdateDownloader downloader;
        bool done = false;
        bool failed = false;
        auto run = [](QtUpdateDownloader& d, QUrl url, QString path, bool& done,
                      bool& failed) -> QCoro::Task<> {
            try {
                co_await d.download(url, path, {});
            } catch (const std::exception&) {
                failed = true;
            }
            done = true;
        };
        run(downloader, QUrl(QStringLiteral("http://127.0.0.1:%1/setup.exe").arg(server.serverPort())),
            target, done, failed);
        ASSERT_TRUE(waitUntil([&] { return done; }, 5000));
        EXPECT_TRUE(failed);
        EXPECT_FALSE(QFile::exists(target));
    }
}

TEST(AppUpdateForms, PlainVersionsAndServerPaths) {
    EXPECT_TRUE(isPlainVersionText(QStringLiteral("1.2.3+45")));
    EXPECT_TRUE(isPlainVersionText(QStringLiteral("2.0.0-beta.1")));
    EXPECT_FALSE(isPlainVersionText(QString()));
    EXPECT_FALSE(isPlainVersionText(QStringLiteral("1.0/../../evil")));
    EXPECT_FALSE(isPlainVersionText(QStringLiteral("1.0 /S")));
    EXPECT_FALSE(isPlainVersionText(QString(65, QLatin1Char('1'))));
    EXPECT_TRUE(isServerPath(QStringLiteral("/downloads/Korvanta-Setup.exe")));
    EXPECT_FALSE(isServerPath(QStringLiteral("//evil.example/x.exe")));
    EXPECT_FALSE(isServerPath(QStringLiteral("https://evil.example/x.exe")));
    EXPECT_FALSE(isServerPath(QStringLiteral("/x.exe\n")));
    EXPECT_FALSE(isServerPath(QStringLiteral("/\\evil")));
}

}  // namespace
}  // namespace korvanta
