#pragma once

// Importing a link and syncing the folders kept in sync with Spotify, for
// one library screen. The screen's controller owns both flows and lends
// them its busy state and error banner; each flow checks after every await
// that it (and so the screen) still lives.

#include "core/watched.h"
#include "library_commands.h"
#include "library_import.h"
#include "library_view_commands.h"
#include "platform/clock.h"
#include "protocol/room.h"
#include "services/api/library_api.h"
#include "services/library/library_commands.h"

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QCoroTask>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace korvanta {
class Clock;
class Notifier;
}  // namespace korvanta

namespace korvanta::library {

// The screen's state the flows share with its other actions.
struct LibraryFlowSeam {
    std::function<bool()> busy;
    // Busy with this label; the banner cleared.
    std::function<void(QString label)> startBusy;
    std::function<void()> endBusy;
    std::function<void(QString text)> showError;
};

struct LibraryImportInputs {
    // The library's verbs; none or unavailable: signed out.
    std::shared_ptr<LibraryCommands> verbs;
    // Announces a new client (a sign-in); none: only the pending link's
    // changes and the screen's mount retry a waiting link.
    Notifier* apiChanges = nullptr;
    Watched<std::shared_ptr<const protocol::Room>> room;
    Watched<QString> userId;
    Watched<std::shared_ptr<const protocol::Library>> ownLibrary;
    // The folder open in the library, offered as the import's folder.
    std::function<std::optional<std::string>()> currentFolder;
    // A link handed over from outside the screen; unread: none arrives.
    Watched<std::optional<QString>> pending;
    // Takes the pending link and keeps the folder an import went to; none:
    // no folder is remembered between imports and a link is never taken.
    LibraryViewCommands* view = nullptr;
};

class LibraryImportFlow final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the library screen's controller")

public:
    LibraryImportFlow(LibraryImportInputs inputs, LibraryDialogs& prompts, ImportDialogs* chooser,
                      LibraryFeedback& feedback, LibraryFlowSeam seam, QObject* parent = nullptr);

    // "Import from URL…": asks for the link, then imports it.
    Q_INVOKABLE void openImportDialog();
    QCoro::Task<> askAndImport();
    QCoro::Task<> importFromUrl(QString link);
    // Where the import goes; nothing when the user backed out or the own
    // library or the user is unknown.
    QCoro::Task<std::optional<ImportTarget>> chooseTarget();

    // After the screen's first frame; a link waiting then is taken.
    void setMounted(bool mounted);
    // Whether the screen is the one shown (a page pushed over it is not).
    Q_INVOKABLE void setActive(bool active);
    // Takes a waiting link when the screen can import it now.
    void maybeConsumePending();

Q_SIGNALS:
    // The import needs a streaming account the user has not linked.
    void linkAccountRequested();

private:
    LibraryImportInputs in_;
    LibraryDialogs& prompts_;
    ImportDialogs* chooser_;
    LibraryFeedback& feedback_;
    LibraryFlowSeam seam_;
    bool mounted_ = false;
    bool active_ = true;
};

// The synced tab's rows: one per folder kept in sync, by name.
class LibrarySyncedFoldersModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The rows belong to their screen's sync flow")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { IdRole = Qt::UserRole + 1, NameRole, StatusRole, FaultRole, CoversRole };
    struct Row {
        QString id;
        QString name;
        QString status;
        bool fault = false;
        QStringList covers;
        bool operator==(const Row&) const = default;
    };

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return static_cast<int>(rows_.size()); }
    const std::vector<Row>& rows() const { return rows_; }
    void update(std::vector<Row> next);

Q_SIGNALS:
    void countChanged();

private:
    std::vector<Row> rows_;
};

struct LibrarySyncInputs {
    std::shared_ptr<LibraryCommands> verbs;
    // Syncs on open look only here: a member's folder is never synced so.
    Watched<std::shared_ptr<const protocol::Library>> ownLibrary;
    // The library the screen shows (the synced tab lists its folders);
    // the owner calls refresh() when it changes.
    std::function<std::shared_ptr<const protocol::Library>()> shown;
    // Whether the library shown is one's own: a sync names no owner, so a
    // member's folder is never synced from here. None: one's own.
    std::function<bool()> shownIsOwn;
};

class LibrarySyncFlow final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the library screen's controller")
    Q_PROPERTY(korvanta::library::LibrarySyncedFoldersModel* folders READ folders CONSTANT)

public:
    // Without a clock every sync reads as fresh.
    LibrarySyncFlow(LibrarySyncInputs inputs, Clock* clock, LibraryFeedback& feedback, LibraryFlowSeam seam,
                    QObject* parent = nullptr);

    LibrarySyncedFoldersModel* folders() { return &folders_; }
    // Rebuilds the rows from the shown library (their times from now).
    void refresh();
    // A folder opened: syncs it in the background when due.
    void maybeSyncOnOpen(const std::string& folderId);
    // "Sync now".
    Q_INVOKABLE void syncNow(const QString& folderId);
    QCoro::Task<> syncFolder(std::string folderId);
    const std::set<std::string>& syncedThisLife() const { return synced_; }

private:
    QCoro::Task<> syncInBackground(std::string folderId);

    std::int64_t now() const;

    LibrarySyncInputs in_;
    Clock* clock_;
    LibraryFeedback& feedback_;
    LibraryFlowSeam seam_;
    LibrarySyncedFoldersModel folders_;
    std::set<std::string> synced_;
    // While synced folders are listed, their "Synced … ago" lines are
    // worked out again each minute.
    TimerHandle ticker_;
};

}  // namespace korvanta::library
