#include "services/update/app_update.h"
#include "composition/app_container.h"
#include "fake_clock.h"
#include "platform/memory_key_value_store.h"
#include "platform/win/authenticode_reasons.h"
#include "qstring_print.h"
#include "services/http/http_transport.h"
#include "services/update/app_update_downloader.h"
#include "services/update/app_update_provider.h"
#include "services/update/app_update_verifier.h"
#include "state/app_version.h"
#include "state/server_url_notifier.h"
#include "wait_until.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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
    const SignatureVerifier::Publisher built = SignatureVerifier::configuredPublisher();
    EXPECT_EQ(built.subject, QStringLiteral("Korvanta"));
    QSettings settings;
    for (const char* key :
         {"update/expected_publisher", "update/publisher_subject", "update/publisher_issuer"}) {
        settings.setValue(QString::fromLatin1(key), QStringLiteral("Someone Else"));
    }
    settings.sync();
    const SignatureVerifier::Publisher after = SignatureVerifier::configuredPublisher();
    EXPECT_EQ(after.subject, built.subject);
    EXPECT_EQ(after.issuer, built.issuer);
    for (const char* key :
         {"update/expected_publisher", "update/publisher_subject", "update/publisher_issuer"}) {
        settings.remove(QString::fromLatin1(key));
    }
}

// Any authority may issue a certificate named "Korvanta" to anybody: the
// signer passes only as the pinned subject from the pinned issuer.
TEST(InstallerPublisher, SignerMatchesSubjectAndIssuer) {
    const win::SignerNames ours{
        {L"CN=Korvanta, O=Korvanta, C=DE", L"Korvanta"},
        {L"CN=Trusted Code Signing CA, O=\"Trusted, Inc.\", C=US", L"Trusted Code Signing CA"}};
    const win::PublisherPin byDisplay{L"Korvanta", L"Trusted Code Signing CA"};
    const win::PublisherPin byFullName{ours.subject.full, ours.issuer.full};
    struct Case {
        const char* name;
        win::SignerNames signer;
        win::PublisherPin pin;
        bool accepted;
    };
    const Case cases[] = {
        {"display names", ours, byDisplay, true},
        {"full names", ours, byFullName, true},
        {"full subject, issuer's display name", ours, {ours.subject.full, L"Trusted Code Signing CA"}, true},
        {"same name from another authority",
         {ours.subject, {L"CN=Cheap CA, O=Cheap", L"Cheap CA"}},
         byDisplay,
         false},
        {"same name from another authority, full pin",
         {ours.subject, {L"CN=Cheap CA, O=Cheap", L"Cheap CA"}},
         byFullName,
         false},
        {"same common name, another organisation",
         {{L"CN=Korvanta, O=Someone Else, C=US", L"Korvanta"}, ours.issuer},
         byFullName,
         false},
        {"another subject", {{L"CN=Other Ltd", L"Other Ltd"}, ours.issuer}, byDisplay, false},
        {"case differs", {{L"CN=korvanta", L"korvanta"}, ours.issuer}, byDisplay, false},
        {"a display name is not a full name", ours, {L"CN=Korvanta", L"Trusted Code Signing CA"}, false},
        {"issuer unreadable", {ours.subject, {}}, byDisplay, false},
        {"signer unreadable", {}, byDisplay, false},
        {"signer unreadable, empty pin", {}, {}, false},
        {"no issuer pinned", ours, {L"Korvanta", L""}, false},
        {"no subject pinned", ours, {L"", L"Trusted Code Signing CA"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<std::wstring> refusal = win::publisherMismatch(c.signer, c.pin);
        EXPECT_EQ(!refusal, c.accepted)
            << (refusal ? QString::fromStdWString(*refusal).toStdString() : "accepted");
    }
    EXPECT_EQ(win::publisherMismatch({{L"CN=Other", L"Other"}, {L"CN=CA", L"CA"}}, byDisplay),
              std::optional<std::wstring>(
                  LR"(signed by "CN=Other" (issued by "CN=CA"), not the expected publisher)"));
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
    QByteArray installer = "signed installer";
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
    QCoro::Task<> download(QUrl url, QString target, Progress progress) override {
        downloaded.append(url);
        if (downloadStatus != 200)
            throw std::runtime_error("download returned " + std::to_string(downloadStatus));
        QFile file(target);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(installer) != installer.size())
            throw std::runtime_error("cannot write the installer");
        file.close();
        progress(50, total);
        co_await clock_.sleep(downloadMs);
        progress(100, total);
    }

private:
    Clock& clock_;
};

// Files held by a verifier. While a file is held, Windows refuses to
// write, rename or delete it; the fakes and the tests ask here instead.
struct InstallerHolds {
    QStringList held;
    // What another program trying to swap the file gets: true when it could.
    bool trySwap(const QString& path, const QByteArray& content) const {
        if (held.contains(path)) return false;
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
    }
};

class FakeInstallerHold final : public VerifiedInstaller {
public:
    FakeInstallerHold(InstallerHolds& holds, QString path) : holds_(holds), path_(std::move(path)) {
        holds_.held.append(path_);
    }
    ~FakeInstallerHold() override { holds_.held.removeOne(path_); }

private:
    InstallerHolds& holds_;
    QString path_;
};

// Accepts a file that holds the signed bytes, as it reads them after
// taking the hold.
class FakeVerifier final : public InstallerVerifier {
public:
    explicit FakeVerifier(InstallerHolds& holds) : holds_(holds) {}
    bool accept = true;
    QStringList verified;
    QCoro::Task<InstallerCheck> verify(QString path) override {
        verified.append(path);
        auto hold = std::make_shared<FakeInstallerHold>(holds_, path);
        QFile file(path);
        const bool signedBytes = file.open(QIODevice::ReadOnly) && file.readAll() == "signed installer";
        if (accept && signedBytes) co_return InstallerCheck{hold, QString()};
        co_return InstallerCheck{nullptr, QStringLiteral("bad signature")};
    }

private:
    InstallerHolds& holds_;
};

class FakeLauncher final : public ProcessLauncher {
public:
    explicit FakeLauncher(InstallerHolds& holds) : holds_(holds) {}
    bool ok = true;
    QList<QPair<QString, QStringList>> started;
    // What the program started would run, and whether it was still held.
    QList<QByteArray> startedContent;
    QList<bool> heldAtStart;
    bool startDetached(const QString& program, const QStringList& arguments) override {
        started.append({program, arguments});
        QFile file(program);
        startedContent.append(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
        heldAtStart.append(holds_.held.contains(program));
        return ok;
    }

private:
    InstallerHolds& holds_;
};

class AppUpdateTest : public ::testing::Test {
protected:
    void SetUp() override { AppVersion::setForTesting(QStringLiteral("1.2.3+4")); }
    void TearDown() override { AppVersion::setForTesting(std::nullopt); }

    std::unique_ptr<AppUpdateController> makeController(
        const QString& base = QStringLiteral("https://music.example")) {
        return std::make_unique<AppUpdateController>(
            base,
            AppUpdateController::Dependencies{clock, store, downloader, verifier, launcher,
                                              [this](int code) { exitCodes.append(code); }, scratch.path()});
    }

    // What the runs left in the temporary folder.
    QStringList leftInTemp() const {
        return QDir(scratch.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    testing::FakeClock clock;
    MemoryKeyValueStore store;
    QTemporaryDir scratch;
    InstallerHolds holds;
    FakeDownloader downloader{clock};
    FakeVerifier verifier{holds};
    FakeLauncher launcher{holds};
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
    ASSERT_EQ(verifier.verified.size(), 1);
    const QFileInfo installer(verifier.verified[0]);
    EXPECT_EQ(installer.fileName(), QStringLiteral("Korvanta-Setup-1.3.0.exe"));
    ASSERT_EQ(launcher.started.size(), 1);
    EXPECT_EQ(launcher.started[0].first, verifier.verified[0]);
    EXPECT_EQ(launcher.started[0].second, QStringList{QStringLiteral("/SILENT")});
    EXPECT_EQ(launcher.startedContent[0], "signed installer");
    // The installer runs from its folder, so the folder stays; the file is
    // let go once it has started.
    EXPECT_TRUE(installer.exists());
    EXPECT_TRUE(holds.held.isEmpty());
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
        // Neither the installer nor its folder is left behind, nor held.
        EXPECT_EQ(leftInTemp(), QStringList());
        EXPECT_TRUE(holds.held.isEmpty());
    }
}

// The installer goes to a new folder only this user can open: no one else
// can put a library beside it or swap it, and no earlier folder is reused.
TEST_F(AppUpdateTest, InstallerGoesToAFreshPrivateFolder) {
    downloader.setRelease(QStringLiteral("1.3.0"), QStringLiteral("/setup.exe"));
    // Someone prepared the old predictable place.
    QFile planted(QDir(scratch.path()).filePath(QStringLiteral("Korvanta-Setup-1.3.0.exe")));
    ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
    planted.close();

    QStringList folders;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        auto controller = makeController();
        QCoro::waitFor(controller->check());
        QCoro::connect(controller->run(), controller.get(), [](std::optional<QString>) {});
        clock.advance(0);
        ASSERT_EQ(launcher.started.size(), run + 1);
        const QFileInfo installer(launcher.started[run].first);
        const QFileInfo folder(installer.absolutePath());
        folders.append(folder.absoluteFilePath());
        EXPECT_EQ(folder.absolutePath(), QFileInfo(scratch.path()).absoluteFilePath());
        EXPECT_NE(folder.absoluteFilePath(), QFileInfo(scratch.path()).absoluteFilePath());
        EXPECT_EQ(
            QDir(folder.absoluteFilePath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("Korvanta-Setup-1.3.0.exe")});
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        EXPECT_EQ(folder.permissions() & others, QFile::Permissions());
        EXPECT_TRUE(folder.permissions() & QFile::WriteOwner);
        EXPECT_EQ(launcher.startedContent[run], "signed installer");
        clock.advance(AppUpdateController::kExitDelayMs);
    }
    EXPECT_NE(folders[0], folders[1]);
    EXPECT_EQ(planted.size(), 0) << "the file in the old place is never used";

    // No folder, no run: the download is never made elsewhere.
    auto controller = makeController();
    QCoro::waitFor(controller->check());
    ASSERT_TRUE(scratch.remove());
    EXPECT_EQ(QCoro::waitFor(controller->run()), AppUpdateController::kFailureMessage);
    EXPECT_EQ(downloader.downloaded.size(), 2);
}

// Between the check and the start another program tries to replace the
// verified installer: the file is held from before the check until the
// start, so what starts is what was checked, and a failure lets it go.
TEST_F(AppUpdateTest, AFileSwappedAfterTheCheckIsNotStarted) {
    downloader.setRelease(QStringLiteral("1.3.0"), QStringLiteral("/setup.exe"));
    for (const bool starts : {true, false}) {
        SCOPED_TRACE(starts ? "installer starts" : "installer cannot start");
        launcher.ok = starts;
        launcher.started.clear();
        launcher.startedContent.clear();
        launcher.heldAtStart.clear();
        verifier.verified.clear();
        auto controller = makeController();
        QCoro::waitFor(controller->check());
        std::optional<bool> swapped;
        QObject::connect(controller.get(), &AppUpdateController::changed, controller.get(), [&] {
            if (controller->value().phase == UpdatePhase::launching && !swapped) {
                swapped = holds.trySwap(verifier.verified.value(0), "evil");
            }
        });
        std::optional<std::optional<QString>> message;
        QCoro::connect(controller->run(), controller.get(), [&](std::optional<QString> m) { message = m; });
        clock.advance(0);
        clock.advance(AppUpdateController::kExitDelayMs);
        ASSERT_TRUE(message.has_value()) << "the run ended";
        EXPECT_EQ(*message,
                  starts ? std::nullopt : std::optional<QString>(AppUpdateController::kFailureMessage));
        EXPECT_EQ(exitCodes.size(), starts ? 1 : 0);
        exitCodes.clear();
        ASSERT_TRUE(swapped.has_value());
        EXPECT_FALSE(*swapped);
        ASSERT_EQ(launcher.started.size(), 1);
        EXPECT_EQ(launcher.startedContent[0], "signed installer");
        EXPECT_EQ(launcher.heldAtStart, QList<bool>{true});
        EXPECT_TRUE(holds.held.isEmpty());
    }
}

// A signature check may fetch revocation lists for seconds: it runs on a
// worker while the caller's thread goes on.
TEST(InstallerSignature, IsCheckedOffTheCallingThread) {
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("installer.exe")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    SignatureVerifier verifier({QStringLiteral("Korvanta"), QStringLiteral("Trusted Code Signing CA")});
    QCoro::Task<InstallerCheck> checking = verifier.verify(file.fileName());
    EXPECT_FALSE(checking.isReady());
    const InstallerCheck check = QCoro::waitFor(std::move(checking));
    EXPECT_EQ(check.held, nullptr);
    EXPECT_EQ(check.reason, QStringLiteral("installer signatures can be checked on Windows only"));
}

QStringList updateLogLines;
void recordUpdateLines(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (message.startsWith(QStringLiteral("[app-update]"))) updateLogLines.append(message);
}

// A build that names no issuer trusts no publisher: every installer is
// refused with that reason, and the user sees the usual failure.
TEST_F(AppUpdateTest, ABuildThatNamesNoIssuerAcceptsNoInstaller) {
    QFile file(QDir(scratch.path()).filePath(QStringLiteral("installer.exe")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    for (const SignatureVerifier::Publisher& pin :
         {SignatureVerifier::Publisher{QStringLiteral("Korvanta"), QString()},
          SignatureVerifier::Publisher{QString(), QStringLiteral("Trusted Code Signing CA")}}) {
        SignatureVerifier unpinned(pin);
        const InstallerCheck check = QCoro::waitFor(unpinned.verify(file.fileName()));
        EXPECT_EQ(check.held, nullptr);
        EXPECT_TRUE(check.reason.startsWith(QStringLiteral("this build names no trusted publisher")))
            << check.reason.toStdString();
    }

    SignatureVerifier unpinned({QStringLiteral("Korvanta"), QString()});
    downloader.setRelease(QStringLiteral("1.3.0"), QStringLiteral("/setup.exe"));
    auto controller = std::make_unique<AppUpdateController>(
        QStringLiteral("https://music.example"),
        AppUpdateController::Dependencies{clock, store, downloader, unpinned, launcher,
                                          [this](int code) { exitCodes.append(code); }, scratch.path()});
    QCoro::waitFor(controller->check());
    updateLogLines.clear();
    const auto previous = qInstallMessageHandler(recordUpdateLines);
    const std::optional<QString> message = QCoro::waitFor(controller->run());
    qInstallMessageHandler(previous);
    EXPECT_EQ(message, AppUpdateController::kFailureMessage);
    ASSERT_EQ(updateLogLines.size(), 1);
    EXPECT_TRUE(updateLogLines[0].startsWith(QStringLiteral(
        "[app-update] update failed: installer failed verification: this build names no trusted "
        "publisher")))
        << updateLogLines[0].toStdString();
    EXPECT_TRUE(launcher.started.isEmpty());
    EXPECT_EQ(leftInTemp(), QStringList{QStringLiteral("installer.exe")});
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

// Answers every request on a loopback port with one fixed response, then
// closes the connection.
class OneReplyServer {
public:
    explicit OneReplyServer(QByteArray response) : response_(std::move(response)) {
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            QTcpSocket* socket = server_.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                socket->readAll();
                socket->write(response_);
                socket->flush();
                socket->disconnectFromHost();
            });
        });
    }
    QUrl url() const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/setup.exe").arg(server_.serverPort()));
    }

private:
    QByteArray response_;
    QTcpServer server_;
};

struct DownloadOutcome {
    bool done = false;
    bool failed = false;
    bool tooLarge = false;
};

DownloadOutcome downloadWith(QtUpdateDownloader& downloader, const QUrl& url, const QString& target) {
    DownloadOutcome outcome;
    auto run = [](QtUpdateDownloader& d, QUrl url, QString path, DownloadOutcome& out) -> QCoro::Task<> {
        try {
            co_await d.download(url, path, {});
        } catch (const ReplyTooLarge&) {
            out.failed = out.tooLarge = true;
        } catch (const std::exception&) {
            out.failed = true;
        }
        out.done = true;
    };
    run(downloader, url, target, outcome);
    waitUntil([&] { return outcome.done; }, 5000);
    return outcome;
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
        OneReplyServer server(c.response);
        const QString target = dir.filePath(QStringLiteral("Korvanta-Setup.exe"));
        QtUpdateDownloader downloader;
        const DownloadOutcome outcome = downloadWith(downloader, server.url(), target);
        ASSERT_TRUE(outcome.done);
        EXPECT_TRUE(outcome.failed);
        EXPECT_FALSE(QFile::exists(target));
    }
}

// A release check or an installer longer than its limit, said ahead or not,
// ends as too large and leaves nothing behind; one at its limit arrives whole.
TEST(UpdateDownload, RepliesPastTheirLimitAreCutOff) {
    constexpr qint64 kLimit = 4096;
    const auto announced = [](qint64 size) {
        return "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(size) + "\r\n\r\n" +
               QByteArray(size, 'x');
    };
    // No length said: the body runs until the server closes.
    const auto unannounced = [](qint64 size) { return "HTTP/1.1 200 OK\r\n\r\n" + QByteArray(size, 'x'); };
    struct Case {
        const char* name;
        QByteArray response;
        bool tooLarge;
    };
    const Case cases[] = {
        {"at the limit", announced(kLimit), false},
        {"at the limit, length not said", unannounced(kLimit), false},
        {"announced past the limit", announced(kLimit + 1), true},
        {"past the limit, length not said", unannounced(200 * kLimit), true},
        {"one byte past the limit, length not said", "HTTP/1.1 200 OK\r\n\r\n" + QByteArray(kLimit + 1, 'x'),
         true},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QtUpdateDownloader downloader(QtUpdateDownloader::Limits{kLimit, kLimit});
        {
            OneReplyServer server(c.response);
            bool done = false;
            std::optional<UpdateDownloader::Reply> reply;
            bool tooLarge = false;
            auto check = [](QtUpdateDownloader& d, QUrl url, bool& done,
                            std::optional<UpdateDownloader::Reply>& reply, bool& tooLarge) -> QCoro::Task<> {
                try {
                    reply = co_await d.get(url, 5000);
                } catch (const ReplyTooLarge&) {
                    tooLarge = true;
                } catch (const std::exception&) {
                }
                done = true;
            };
            check(downloader, server.url(), done, reply, tooLarge);
            ASSERT_TRUE(waitUntil([&] { return done; }, 5000));
            EXPECT_EQ(tooLarge, c.tooLarge) << "release check";
            if (!c.tooLarge) {
                ASSERT_TRUE(reply.has_value());
                EXPECT_EQ(reply->body.size(), kLimit);
            }
        }
        OneReplyServer server(c.response);
        const QString target = dir.filePath(QStringLiteral("Korvanta-Setup.exe"));
        const DownloadOutcome outcome = downloadWith(downloader, server.url(), target);
        ASSERT_TRUE(outcome.done);
        EXPECT_EQ(outcome.tooLarge, c.tooLarge) << "installer";
        EXPECT_EQ(QFile::exists(target), !c.tooLarge);
        if (!c.tooLarge) {
            EXPECT_EQ(QFileInfo(target).size(), kLimit);
        }
        QFile::remove(target);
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
