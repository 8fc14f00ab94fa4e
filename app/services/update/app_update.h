#pragma once

#include "core/notifier.h"
#include "platform/clock.h"
#include "platform/key_value_store.h"
#include "platform/process_launcher.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace korvanta {

struct UpdateInfo {
    QString version;
    QString url;  // a path on the server, beginning with "/"
};

enum class UpdatePhase { idle, downloading, launching };

struct AppUpdateState {
    std::optional<UpdateInfo> available;
    std::optional<QString> dismissedVersion;
    UpdatePhase phase = UpdatePhase::idle;
    std::optional<double> progress;

    bool showBanner() const {
        return available && (available->version != dismissedVersion || phase != UpdatePhase::idle);
    }
};

// Compares dotted version texts number by number; a build number after "+"
// counts as one more number and a part that is not a number counts as 0.
bool isNewerVersion(const QString& candidate, const QString& current);

// A release's version becomes part of a file name and its url part of a
// download address, so both are accepted only in their plain forms.
bool isPlainVersionText(const QString& version);
bool isServerPath(const QString& path);

// The network side of an update, swapped for a fake in tests.
class UpdateDownloader {
public:
    struct Reply {
        int status = 0;
        QByteArray body;
    };
    using Progress = std::function<void(qint64 received, qint64 total)>;

    virtual ~UpdateDownloader() = default;
    // Throws when no reply arrived within the time-out.
    virtual QCoro::Task<Reply> get(QUrl url, int timeoutMs) = 0;
    // Writes the body to `targetPath`, replacing what was there; `total` is
    // -1 when the reply states no length. Throws on a status other than 200
    // ("download returned <status>") and on any transfer or file error.
    virtual QCoro::Task<> download(QUrl url, QString targetPath, Progress progress) = 0;
};

// A verified installer, kept as it was verified until it is dropped: while
// it lives, the file cannot be written, renamed or deleted (on Windows), so
// what is started is what was checked.
class VerifiedInstaller {
public:
    virtual ~VerifiedInstaller() = default;
};

// The outcome of a check: the held installer, or none and why not.
struct InstallerCheck {
    std::shared_ptr<VerifiedInstaller> held;
    QString reason;
};

// Decides whether a downloaded installer may run.
class InstallerVerifier {
public:
    virtual ~InstallerVerifier() = default;
    // Holds the file at `path` first and then verifies what it holds. A
    // check that reads the file or the network runs off the calling thread.
    virtual QCoro::Task<InstallerCheck> verify(QString path) = 0;
};

// A new folder under `parent` for one download of an installer: its name is
// unpredictable, only this user can open it, and it is never a folder that
// existed before, so nothing but the installer is in it (no planted library
// beside it) and no one else can swap the file. None when it could not be
// made.
std::optional<QString> createPrivateUpdateFolder(const QString& parent);

// Offers the server's newest Windows release and installs it on request:
// download into a private folder, verify, start, quit. A change of server
// builds a new controller, so the results of the old one are dropped by the
// guards after each await.
class AppUpdateController : public ValueNotifier<AppUpdateState> {
    Q_OBJECT
public:
    static constexpr std::int64_t kCheckIntervalMs = 6LL * 60 * 60 * 1000;
    static constexpr int kCheckTimeoutMs = 10'000;
    static constexpr std::int64_t kExitDelayMs = 500;
    static inline const QString kDismissedKey = QStringLiteral("dismissed_update_version");
    static inline const QString kFailureMessage =
        QStringLiteral("Couldn't install the update. Try again, or download it from the website.");

    struct Dependencies {
        Clock& clock;
        KeyValueStore& store;
        UpdateDownloader& downloader;
        InstallerVerifier& verifier;
        ProcessLauncher& launcher;
        std::function<void(int)> exitApplication;
        QString tempDir;
    };

    // The server publishes Windows installers only.
    static bool platformHasUpdates();

    AppUpdateController(QString httpBase, Dependencies deps, QObject* parent = nullptr);

    // Loads the dismissed version, checks at once and then every 6 hours.
    void start();

    QCoro::Task<> check();
    QCoro::Task<> dismiss();
    QCoro::Task<std::optional<QString>> run();

    // The installer's name inside its private folder.
    static QString installerFileName(const UpdateInfo& update);

private:
    void update(const std::function<void(AppUpdateState&)>& change);
    QCoro::Task<> loadDismissed();
    QCoro::Task<> startUp();
    QCoro::Task<std::optional<QString>> runAvailable(UpdateInfo update);
    QCoro::Task<> runWindows(UpdateInfo update, QUrl address);

    QString httpBase_;
    Dependencies deps_;
    TimerHandle periodicCheck_;
    TimerHandle startUpTimer_;
};

}  // namespace korvanta
