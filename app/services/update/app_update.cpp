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
#include <QRegularExpression>

#include <exception>
#include <stdexcept>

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

QString AppUpdateController::installerPath(const UpdateInfo& update) const {
    return QDir(deps_.tempDir)
        .filePath(QStringLiteral("Korvanta-Setup-") + update.version + QStringLiteral(".exe"));
}

namespace {
QCoro::Task<std::optional<QString>> nothingToDo() {
    co_return std::nullopt;
}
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
    const QString target = installerPath(info);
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

    QString reason;
    if (!verifier.verify(target, &reason)) {
        QFile::remove(target);
        throw std::runtime_error(("installer failed verification: " + reason).toStdString());
    }
    if (self) {
        update([](AppUpdateState& s) {
            s.phase = UpdatePhase::launching;
            s.progress.reset();
        });
    }
    // Started directly, not through a command interpreter.
    if (!launcher.startDetached(target, {QStringLiteral("/SILENT")})) {
        throw std::runtime_error("the installer could not be started");
    }
    auto pause = clock.sleep(kExitDelayMs);
    co_await pause;
    if (exitApplication) exitApplication(0);
}

}  // namespace korvanta
