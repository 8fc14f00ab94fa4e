#pragma once

// The state of one queue panel (the console's, the narrow tab's or the
// workspace's): follow and reorder flags, collapsed groups, entering and
// exiting rows, drop hover and placeholders, the pinned header and the error
// line. It watches the room and the player position at whole seconds and
// sends every change through QueueCommands; QML only lays it out.

#include "platform/drop_expansion.h"
#include "queue_drop.h"
#include "queue_groups.h"
#include "queue_id_tracker.h"
#include "queue_pinned.h"
#include "queue_rows_model.h"
#include "services/library/queue_upload_run.h"
#include "ui/library_source_picker_model.h"

#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace korvanta {
class Clock;
class LastFadeMemory;
class RoomNotifier;
class SnackBarController;
class TimerHandle;
}  // namespace korvanta

namespace korvanta::queue {

class QueueCommands;

class QueuePanelController final : public QueueUploadSink {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Queue panels are made by the room view")
    Q_PROPERTY(korvanta::queue::QueueRowsModel* rows READ rows CONSTANT)
    Q_PROPERTY(bool workspaceMode READ workspaceMode CONSTANT)
    Q_PROPERTY(bool hasRoom READ hasRoom NOTIFY stateChanged)
    Q_PROPERTY(bool queueEmpty READ queueEmpty NOTIFY stateChanged)
    Q_PROPERTY(int queueLength READ queueLength NOTIFY stateChanged)
    Q_PROPERTY(int activeIndex READ activeIndex NOTIFY stateChanged)
    Q_PROPERTY(bool following READ following NOTIFY stateChanged)
    Q_PROPERTY(bool showFollowPill READ showFollowPill NOTIFY stateChanged)
    Q_PROPERTY(bool reordering READ reordering NOTIFY stateChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
    Q_PROPERTY(int uploadsRunning READ uploadsRunning NOTIFY stateChanged)
    Q_PROPERTY(QString uploadingText READ uploadingText NOTIFY stateChanged)
    Q_PROPERTY(int dropHoverIndex READ dropHoverIndex NOTIFY stateChanged)
    Q_PROPERTY(QStringList dropHoverNames READ dropHoverNames NOTIFY stateChanged)
    Q_PROPERTY(int pendingDropIndex READ pendingDropIndex NOTIFY stateChanged)
    Q_PROPERTY(QStringList pendingDropNames READ pendingDropNames NOTIFY stateChanged)
    Q_PROPERTY(int dropGeneration READ dropGeneration NOTIFY stateChanged)
    Q_PROPERTY(QVariantMap pinnedHeader READ pinnedHeader NOTIFY pinnedChanged)
    Q_PROPERTY(QString playModeLabel READ playModeLabel NOTIFY stateChanged)
    Q_PROPERTY(int playMode READ playMode NOTIFY stateChanged)
    Q_PROPERTY(bool fadeOn READ fadeOn NOTIFY stateChanged)
    Q_PROPERTY(QString faderLabel READ faderLabel NOTIFY stateChanged)
    Q_PROPERTY(QString faderTooltip READ faderTooltip NOTIFY stateChanged)
    Q_PROPERTY(QString breakTooltip READ breakTooltip NOTIFY stateChanged)
    Q_PROPERTY(QString breakSettingsText READ breakSettingsText NOTIFY stateChanged)
    // Where relative cover addresses resolve (the server's HTTP base).
    Q_PROPERTY(QString httpBase READ httpBase NOTIFY httpBaseChanged)
    // The workspace: the summary bar's pills ({icon, text}), the now/next
    // cards and the structure ({heat, title, detail, active}, at most 12).
    Q_PROPERTY(QVariantList workspaceMetrics READ workspaceMetrics NOTIFY stateChanged)
    Q_PROPERTY(QVariantMap workspaceCards READ workspaceCards NOTIFY workspaceChanged)
    Q_PROPERTY(QVariantList workspaceGroups READ workspaceGroups NOTIFY workspaceChanged)
    Q_PROPERTY(QString workspaceMoreText READ workspaceMoreText NOTIFY stateChanged)
    // The play types' labels in their order (the menu's entries).
    Q_PROPERTY(QStringList playModeLabels READ playModeLabels CONSTANT)

public:
    static constexpr std::int64_t kExitMs = 260;
    static constexpr std::int64_t kReturnMs = 5000;
    static constexpr std::int64_t kPlaceholderExpiryMs = 5000;

    struct Services {
        RoomNotifier& room;
        QueueCommands& commands;
        Clock& clock;
        LastFadeMemory& lastFade;
        QueueUploadRun* uploads = nullptr;        // none: files cannot be uploaded
        SnackBarController* snackBars = nullptr;  // none: reports go to the log only
    };

    QueuePanelController(Services services, bool workspaceMode, QObject* parent = nullptr);
    ~QueuePanelController() override;

    QueueRowsModel* rows() { return &rows_; }
    bool workspaceMode() const { return workspaceMode_; }
    bool hasRoom() const;
    bool queueEmpty() const { return queueLength() == 0; }
    int queueLength() const;
    int activeIndex() const;
    bool following() const { return following_; }
    bool showFollowPill() const { return !following_ && activeIndex() >= 0; }
    bool reordering() const { return reordering_; }
    QString errorText() const { return errorText_; }
    int uploadsRunning() const { return uploadsRunning_; }
    QString uploadingText() const;
    int dropHoverIndex() const { return dropHoverIndex_ ? static_cast<int>(*dropHoverIndex_) : -1; }
    QStringList dropHoverNames() const { return dropHoverNames_; }
    int pendingDropIndex() const;
    QStringList pendingDropNames() const;
    int dropGeneration() const { return dropGeneration_; }
    QVariantMap pinnedHeader() const;
    QString playModeLabel() const;
    int playMode() const;
    bool fadeOn() const;
    QString faderLabel() const;
    QString faderTooltip() const;
    QString breakTooltip() const;
    QString breakSettingsText() const;

    const CollapsedGroups& collapsed() const { return collapsed_; }
    const QueueIdTracker& tracker() const { return tracker_; }
    std::optional<std::int64_t> lastDropIndex() const { return lastDropIndex_; }

    QString httpBase() const { return httpBase_; }
    static QStringList playModeLabels();
    QVariantList workspaceMetrics() const;
    QVariantMap workspaceCards() const;
    QVariantList workspaceGroups() const;
    QString workspaceMoreText() const;
    // The side panel's width beside a list area this wide; 0 hides it.
    Q_INVOKABLE int sidePanelWidth(double availableWidth) const;
    void setHttpBase(const QString& base);

    // Where break rows find the filler they name; watched while set.
    void setFillerSources(LibrarySource* library, PlaylistSource* playlists);

    // The player's position; the panel keeps whole seconds only.
    void setPositionMs(std::int64_t positionMs);

    // Rows.
    Q_INVOKABLE void startHere(const QString& itemId);
    Q_INVOKABLE void removeItem(const QString& itemId);
    Q_INVOKABLE void playNext(const QString& itemId);
    Q_INVOKABLE void reroll(const QString& itemId);
    Q_INVOKABLE void rowEntered(const QString& itemId);
    // Reorder by drag: `to` is the row's index after the move.
    Q_INVOKABLE void reorderStarted();
    Q_INVOKABLE void reorderEnded();
    Q_INVOKABLE void moveItem(int from, int to);
    // Reorder by key ("Move up" -1, "Move down" +1).
    Q_INVOKABLE void moveByKey(const QString& itemId, int delta);

    // Groups: kind is "round", "heat" or "social".
    Q_INVOKABLE void toggleGroup(const QString& kind, const QString& groupId);
    Q_INVOKABLE void reshuffleRound(const QString& roundId);
    Q_INVOKABLE void removeGroup(const QString& kind, const QString& groupId);

    // Following.
    Q_INVOKABLE void userScrolled();
    Q_INVOKABLE void resumeFollow();
    // The anchor row, its visible index and alignment for the view's scroll.
    Q_INVOKABLE QString anchorItemId() const;
    Q_INVOKABLE int anchorVisibleIndex() const;
    Q_INVOKABLE double followAlignment(double viewportHeight) const;
    Q_INVOKABLE int scrollDurationFor(double distance) const;

    // Geometry of the built rows, once per frame: {index, top, height} in
    // the same coordinates as listTop.
    Q_INVOKABLE void setRowGeometry(double listTop, const QVariantList& rows);

    // Drops from the file manager (y in the geometry's coordinates).
    Q_INVOKABLE void dropEntered(double y, const QStringList& hoverNames);
    Q_INVOKABLE void dropMoved(double y);
    Q_INVOKABLE void dropExited();
    Q_INVOKABLE void dropReleased(const QStringList& localFiles);
    // A drop from the file manager: folders are walked for their audio
    // files (off the interface thread) before the uploads start.
    Q_INVOKABLE void dropPaths(const QStringList& paths);
    Q_INVOKABLE void filesPicked(const QStringList& localFiles);
    // The file dialog's answer: file addresses (or plain paths).
    Q_INVOKABLE void filesPickedAt(const QVariantList& files);
    Q_INVOKABLE void dismissError();

    // Toolbar.
    Q_INVOKABLE void choosePlaybackMode(int mode);
    Q_INVOKABLE void toggleFade();
    Q_INVOKABLE void addBreak();
    Q_INVOKABLE void addClapBreak();

    // Uploads of files already expanded and sorted, as a drop or pick hands
    // them over; `insertAt` none appends.
    void uploadFiles(std::vector<QueueUploadFile> files, std::optional<std::int64_t> insertAt);

    // How dropped paths become upload jobs; tests hand their own.
    using DropExpander = std::function<QCoro::Task<std::vector<DroppedFile>>(QStringList)>;
    void setDropExpander(DropExpander expand) { expand_ = std::move(expand); }

Q_SIGNALS:
    void stateChanged();
    void httpBaseChanged();
    // The room or the position (in whole seconds) changed.
    void workspaceChanged();
    void pinnedChanged();
    // The view scrolls to the anchor row (by a jump when not animated).
    void scrollToActiveRequested(bool animate);
    void roundSettingsRequested(const QString& roundId);
    void socialOptionsRequested(const QString& socialId);

protected:
    void queueUploadFailed(const QString& error, int generation, bool placed) override;
    void queueUploadSettled() override;
    void queueUploadRunEnded(int generation, bool placed) override;

private:
    void onRoomChanged();
    // The drop's bookkeeping: its index, generation and placeholders.
    std::optional<std::int64_t> beginDrop(qsizetype itemCount);
    void uploadFilesOf(std::vector<QueueUploadFile> files, std::optional<std::int64_t> insertAt,
                       int generation);
    void expansionFailed(const QString& error, std::optional<std::int64_t> insertAt, int generation);
    static QCoro::Task<> expandAndUpload(QPointer<QueuePanelController> self, DropExpander expand,
                                         QStringList paths, std::optional<std::int64_t> insertAt,
                                         int generation);
    void rebuildRows();
    void recomputePinned();
    void rowExited(const std::string& itemId);
    const protocol::Room* room() const;

    RoomNotifier& room_;
    QueueCommands& commands_;
    Clock& clock_;
    LastFadeMemory& lastFade_;
    QPointer<QueueUploadRun> uploads_;
    QPointer<SnackBarController> snackBars_;
    bool workspaceMode_;
    QString httpBase_;
    DropExpander expand_;

    QueueRowsModel rows_;
    QueueIdTracker tracker_;
    CollapsedGroups collapsed_;
    std::int64_t positionMs_ = 0;
    bool following_ = true;
    bool reordering_ = false;
    QString errorText_;
    int uploadsRunning_ = 0;
    std::optional<std::int64_t> dropHoverIndex_;
    std::optional<std::int64_t> lastDropIndex_;
    QStringList dropHoverNames_;
    QStringList dropEnterNames_;
    int dropGeneration_ = 0;
    std::optional<std::string> lastActiveId_;
    std::string lastJoinedIds_;
    std::optional<double> listTop_;
    std::vector<std::optional<RowGeometry>> geometry_;
    std::optional<PinnedGroup> pinned_;
    std::map<std::string, std::unique_ptr<TimerHandle>> exitTimers_;
    std::map<std::string, std::unique_ptr<TimerHandle>> returnTimers_;
    std::vector<std::unique_ptr<TimerHandle>> placeholderExpiry_;
    std::shared_ptr<const protocol::Room> heldRoom_;
    QPointer<LibrarySource> library_;
    QPointer<PlaylistSource> playlists_;
};

}  // namespace korvanta::queue
