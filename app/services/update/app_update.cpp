#include "services/update/app_update.h"

#include "core/crash_reporter.h"
#include "core/logging.h"
#include "state/app_version.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <exception>
#include <stdexcept>

#ifdef Q_OS_WIN
#include "platform/win/private_folder.h"
#else
#include <sys/stat.h>
#include <cerrno>
#endif

namespace korvanta {

namespace {

QList<qlonglong> versionNumbers(QString text) {
    text.replace(QLatin1Char('+'), QLatin1Char('.'));
    QList<qlonglong> numbers;
    for (const QString& part : text.split(QLatin1Char('.'))) {
        bool ok = false;
        const qlonglong number = part.toLongLong(&ok);
        numbers.append(ok ? number : 0);
    }
    return numbers;
}

std::optional<UpdateInfo> parseRelease(const QByteArray& body) {
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject()) return std::nullopt;
    const QJsonValue platforms = document.object().value(QStringLiteral("platforms"));
    if (!platforms.isObject()) return std::nullopt;
    const QJsonValue windows = platforms.toObject().value(QStringLiteral("windows"));
    if (!windows.isObject()) return std::nullopt;
    const QJsonValue version = windows.toObject().value(QStringLiteral("version"));
    const QJsonValue url = windows.toObject().value(QStringLiteral("url"));
    if (!version.isString() || !url.isString()) return std::nullopt;
    return UpdateInfo{version.toString(), url.toString()};
}

}  // namespace

bool isNewerVersion(const QString& candidate, const QString& current) {
    const QList<qlonglong> a = versionNumbers(candidate);
    const QList<qlonglong> b = versionNumbers(current);
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const qlonglong x = i < a.size() ? a[i] : 0;
        const qlonglong y = i < b.size() ? b[i] : 0;
        if (x != y) return x > y;
    }
    return false;
}

bool isPlainVersionText(const QString& version) {
    static const QRegularExpression plain(QStringLiteral("^[0-9A-Za-z.+-]{1,64}$"));
    return plain.match(version).hasMatch();
}

bool isServerPath(const QString& path) {
    if (path.size() > 2048 || !path.startsWith(QLatin1Char('/')) || path.startsWith(QLatin1String("//"))) {
        return false;
    }
    for (const QChar c : path) {
        if (c == QLatin1Char('\\') || c.isSpace() || c.category() == QChar::Other_Control) return false;
    }
    return true;
}

#ifdef Q_OS_WIN

std::optional<QString> createPrivateUpdateFolder(const QString& parent) {
    const auto folder = win::createPrivateFolder(QDir::toNativeSeparators(parent).toStdWString());
    if (!folder) return std::nullopt;
    return QDir::fromNativeSeparators(QString::fromStdWString(*folder));
}

#else

std::optional<QString> createPrivateUpdateFolder(const QString& parent) {
    if (parent.isEmpty()) return std::nullopt;
    // A taken name is a collision or someone's trap; either way a new name.
    for (int attempt = 0; attempt < 8; ++attempt) {
        quint32 bits[4];
        QRandomGenerator::system()->fillRange(bits);
        const QByteArray name = QByteArray(reinterpret_cast<const char*>(bits), sizeof(bits)).toHex();
        const QString folder =
            QDir(parent).filePath(QStringLiteral("korvanta-update-") + QString::fromLatin1(name));
        // mkdir makes a new folder or fails; it never opens an existing one.
        if (::mkdir(QFile::encodeName(folder).constData(), S_IRWXU) == 0) return folder;
        if (errno != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

#endif

bool AppUpdateController::platformHasUpdates() {
#ifdef Q_OS_WIN
    return true;
#else
    return false;
#endif
}

AppUpdateController::AppUpdateController(QString httpBase, Dependencies deps, QObject* parent)
    : ValueNotifier(AppUpdateState{}, parent), httpBase_(std::move(httpBase)), deps_(std::move(deps)) {}

void AppUpdateController::start() {
    periodicCheck_ = deps_.clock.periodic(kCheckIntervalMs, [this] { check(); });
    startUpTimer_ = deps_.clock.singleShot(0, [this] { startUp(); });
}

// Every awaited call is made into a named task first: GCC 12 can destroy the
// temporaries of a full expression that suspends twice.
QCoro::Task<> AppUpdateController::startUp() {
    QPointer<AppUpdateController> self(this);
    co_await loadDismissed();
    if (!self) co_return;
    co_await check();
}

void AppUpdateController::update(const std::function<void(AppUpdateState&)>& change) {
    AppUpdateState next = value();
    change(next);
    set(std::move(next));
}

QCoro::Task<> AppUpdateController::loadDismissed() {
    QPointer<AppUpdateController> self(this);
    std::optional<QString> stored;
    try {
        auto read = deps_.store.read(kDismissedKey);
        stored = co_await read;
    } catch (...) {
        qCDebug(lcUpdate).noquote() << "[app-update] dismissed-version read failed:"
                                    << CrashReporter::describe(std::current_exception());
        stored.reset();
    }
    if (!self || !stored || stored->isEmpty()) co_return;
    update([&](AppUpdateState& s) { s.dismissedVersion = stored; });
}

QCoro::Task<> AppUpdateController::check() {
    const auto current = AppVersion::dotted();
    if (!current) co_return;
    QPointer<AppUpdateController> self(this);
    try {
        auto request =
            deps_.downloader.get(QUrl(httpBase_ + QStringLiteral("/api/releases/latest")), kCheckTimeoutMs);
        const UpdateDownloader::Reply reply = co_await request;
        if (reply.status != 200) co_return;
        const auto release = parseRelease(reply.body);
        if (!release) co_return;
        if (!isPlainVersionText(release->version))
            throw std::runtime_error("release version is not a plain version");
        if (!isServerPath(release->url)) throw std::runtime_error("release url is not a path on this server");
        if (self && isNewerVersion(release->version, *current)) {
            update([&](AppUpdateState& s) { s.available = release; });
        }
    } catch (...) {
        qCDebug(lcUpdate).noquote() << "[app-update] check failed:"
                                    << CrashReporter::describe(std::current_exception());
    }
}

QCoro::Task<> AppUpdateController::dismiss() {
    if (!value().available) co_return;
    const QString version = value().available->version;
    update([&](AppUpdateState& s) { s.dismissedVersion = version; });
    try {
        auto write = deps_.store.write(kDismissedKey, version);
        co_await write;
    } catch (...) {
        qCDebug(lcUpdate).noquote() << "[app-update] dismissed-version write failed:"
                                    << CrashReporter::describe(std::current_exception());
    }
}

QString AppUpdateController::installerFileName(const UpdateInfo& update) {
    return QStringLiteral("Korvanta-Setup-") + update.version + QStringLiteral(".exe");
}

namespace {

QCoro::Task<std::optional<QString>> nothingToDo() {
    co_return std::nullopt;
}

// Removes a run's private folder with whatever is in it, unless the
// installer was started from it; also when the run's coroutine is destroyed.
class UpdateFolderCleanup {
public:
    explicit UpdateFolderCleanup(QString folder) : folder_(std::move(folder)) {}
    ~UpdateFolderCleanup() {
        if (!kept_) QDir(folder_).removeRecursively();
    }
    UpdateFolderCleanup(const UpdateFolderCleanup&) = delete;
    UpdateFolderCleanup& operator=(const UpdateFolderCleanup&) = delete;
    void keep() { kept_ = true; }

private:
    QString folder_;
    bool kept_ = false;
};

}  // namespace

QCoro::Task<std::optional<QString>> AppUpdateController::run() {
    // Decided before any coroutine starts: only one run at a time.
    if (!value().available || value().phase != UpdatePhase::idle) return nothingToDo();
    return runAvailable(*value().available);
}

QCoro::Task<std::optional<QString>> AppUpdateController::runAvailable(UpdateInfo update) {
    QPointer<AppUpdateController> self(this);
    std::exception_ptr failure;
    try {
        // The check refuses these already; the run re-checks because it is
        // the step that turns them into a file name and an address.
        if (!isPlainVersionText(update.version) || !isServerPath(update.url)) {
            throw std::runtime_error("release is not in a form this app accepts");
        }
        auto steps = runWindows(update, QUrl(httpBase_ + update.url));
        co_await steps;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        qCDebug(lcUpdate).noquote() << "[app-update] update failed:" << CrashReporter::describe(failure);
        if (self) {
            this->update([](AppUpdateState& s) {
                s.phase = UpdatePhase::idle;
                s.progress.reset();
            });
        }
    }
    co_return failure ? std::optional<QString>(kFailureMessage) : std::nullopt;
}

QCoro::Task<> AppUpdateController::runWindows(UpdateInfo info, QUrl address) {
    QPointer<AppUpdateController> self(this);
    update([](AppUpdateState& s) {
        s.phase = UpdatePhase::downloading;
        s.progress.reset();
    });
    // A fresh folder per run: a predictable name in the shared temporary
    // folder could be taken or swapped by another account, and a library
    // planted beside the installer would load into it.
    const std::optional<QString> folder = createPrivateUpdateFolder(deps_.tempDir);
    if (!folder) throw std::runtime_error("no private folder for the installer could be made");
    UpdateFolderCleanup cleanup(*folder);
    const QString target = QDir(*folder).filePath(installerFileName(info));
    // Dependencies outlive the controller (the container owns them), so
    // they stay usable when a server change replaced it mid-download.
    UpdateDownloader& downloader = deps_.downloader;
    InstallerVerifier& verifier = deps_.verifier;
    ProcessLauncher& launcher = deps_.launcher;
    Clock& clock = deps_.clock;
    const auto exitApplication = deps_.exitApplication;

    auto download = downloader.download(address, target, [self](qint64 received, qint64 total) {
        if (!self || total < 1) return;
        self->update([&](AppUpdateState& s) { s.progress = double(received) / double(total); });
    });
    co_await download;

    // Declared after the folder's cleanup, so a failure lets go of the file
    // before its folder is removed.
    auto checking = verifier.verify(target);
    InstallerCheck check = co_await checking;
    std::shared_ptr<VerifiedInstaller> verified = std::move(check.held);
    if (!verified) throw std::runtime_error(("installer failed verification: " + check.reason).toStdString());
    if (self) {
        update([](AppUpdateState& s) {
            s.phase = UpdatePhase::launching;
            s.progress.reset();
        });
    }
    // Started directly, not through a command interpreter, while the file is
    // still held as it was verified.
    if (!launcher.startDetached(target, {QStringLiteral("/SILENT")})) {
        throw std::runtime_error("the installer could not be started");
    }
    // The installer runs from the folder now.
    cleanup.keep();
    verified.reset();
    auto pause = clock.sleep(kExitDelayMs);
    co_await pause;
    if (exitApplication) exitApplication(0);
}

}  // namespace korvanta
