#pragma once

#include "core/notifier.h"
#include "platform/key_value_store.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace korvanta {

// A room join asked for by a link. An absent server URL means the server
// the app talks to now.
struct PendingJoin {
    QString roomId;
    std::optional<QString> serverUrl;
};

// Whatever receives a link replaces the value; the part that acts on it clears it.
class PendingJoinNotifier : public ValueNotifier<std::optional<PendingJoin>> {
    Q_OBJECT
public:
    using ValueNotifier::ValueNotifier;
    void clear() { set(std::nullopt); }
};

class PendingImportUrlNotifier : public ValueNotifier<std::optional<QString>> {
    Q_OBJECT
public:
    using ValueNotifier::ValueNotifier;
    void clear() { set(std::nullopt); }
};

// True while at least one library screen is mounted (a pane and a page can
// both be up at once), so a pending import is left to the screen on show.
class LibraryMountedNotifier : public ValueNotifier<bool> {
    Q_OBJECT
public:
    explicit LibraryMountedNotifier(QObject* parent = nullptr) : ValueNotifier(false, parent) {}
    void registerMount() {
        ++count_;
        set(count_ > 0);
    }
    void unregisterMount() {
        --count_;
        set(count_ > 0);
    }

private:
    int count_ = 0;
};

// The library folder each user last imported into, kept per user so that
// two people sharing a machine do not see each other's choice.
class LastImportFolder {
public:
    explicit LastImportFolder(KeyValueStore& store) : store_(store) {}

    static QString key(const QString& userId) { return QStringLiteral("last_import_folder_id:") + userId; }

    // Store errors go to the caller.
    QCoro::Task<std::optional<QString>> get(QString userId);
    // No folder means the library root and removes the entry.
    QCoro::Task<> set(QString userId, std::optional<QString> folderId);

private:
    KeyValueStore& store_;
};

// Asks for the stand-alone library screen when an import link waits, a
// library client exists (someone is signed in) and no library screen is on
// screen already (that one takes the link itself). Only changes count, not
// the values present when it starts.
class ShareIntentBootstrap final : public QObject {
    Q_OBJECT
public:
    ShareIntentBootstrap(PendingImportUrlNotifier& pendingImport, LibraryMountedNotifier& libraryMounted,
                         Notifier& libraryClient, std::function<bool()> hasLibraryClient,
                         QObject* parent = nullptr);

Q_SIGNALS:
    void openLibraryRequested();

private:
    void maybePush();

    PendingImportUrlNotifier& pendingImport_;
    LibraryMountedNotifier& libraryMounted_;
    std::function<bool()> hasLibraryClient_;
};

// Base of the join link the room view shows as a QR code: a server reached
// as this machine is shown under its address on the local network.
QString joinQrBase(const QString& httpBase, const std::optional<QString>& lanOrigin);

}  // namespace korvanta
