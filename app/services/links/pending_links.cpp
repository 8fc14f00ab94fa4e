#include "services/links/pending_links.h"

#include <QUrl>

namespace korvanta {

QCoro::Task<std::optional<QString>> LastImportFolder::get(QString userId) {
    // Named tasks: GCC 12 can destroy the temporaries of a suspending
    // full expression twice.
    auto read = store_.read(key(userId));
    const auto value = co_await read;
    if (!value || value->isEmpty()) co_return std::nullopt;
    co_return value;
}

QCoro::Task<> LastImportFolder::set(QString userId, std::optional<QString> folderId) {
    if (folderId) {
        auto write = store_.write(key(userId), *folderId);
        co_await write;
    } else {
        auto remove = store_.remove(key(userId));
        co_await remove;
    }
}

ShareIntentBootstrap::ShareIntentBootstrap(PendingImportUrlNotifier& pendingImport,
                                           LibraryMountedNotifier& libraryMounted, Notifier& libraryClient,
                                           std::function<bool()> hasLibraryClient, QObject* parent)
    : QObject(parent),
      pendingImport_(pendingImport),
      libraryMounted_(libraryMounted),
      hasLibraryClient_(std::move(hasLibraryClient)) {
    connect(&pendingImport_, &Notifier::changed, this, &ShareIntentBootstrap::maybePush);
    connect(&libraryClient, &Notifier::changed, this, &ShareIntentBootstrap::maybePush);
}

void ShareIntentBootstrap::maybePush() {
    if (!pendingImport_.value() || !hasLibraryClient_ || !hasLibraryClient_() || libraryMounted_.value())
        return;
    Q_EMIT openLibraryRequested();
}

QString joinQrBase(const QString& httpBase, const std::optional<QString>& lanOrigin) {
    const QUrl url(httpBase, QUrl::StrictMode);
    const QString host = url.isValid() ? url.host() : QString();
    const bool loopback = host == QLatin1String("127.0.0.1") || host == QLatin1String("localhost") ||
                          host == QLatin1String("::1");
    if (loopback && lanOrigin && !lanOrigin->isEmpty()) return *lanOrigin;
    return httpBase;
}

}  // namespace korvanta
