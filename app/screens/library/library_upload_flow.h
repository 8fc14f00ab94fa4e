#pragma once

// Files reaching the library from the desktop: dragged onto the screen or
// chosen in a file or folder dialog. A drop previews where it lands while it
// hovers, gives its files keys that keep them there, mirrors dropped folders
// as new library folders and shows the files still on their way as dimmed
// pending rows; everything then goes to the shared upload queue.

#include "library_commands.h"
#include "library_upload_logic.h"
#include "library_upload_work.h"
#include "platform/clock.h"
#include "platform/file_picker.h"
#include "services/api/library_api.h"
#include "services/library/library_commands.h"
#include "services/library/upload_queue_controller.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace korvanta::library {

class QuickFilePicker;

// Where a hovering pointer is, as the view measures it.
struct DropGeometry {
    bool grid = false;
    // Grid: the pointer in the track grid's coordinates and the grid's width.
    QPointF gridPoint;
    double gridWidth = 0;
    // Rows: the pointer's height and the laid-out track rows, alike.
    double y = 0;
    std::vector<BuiltTrackRow> rows;
};

// The chip over the library that reports the shared upload queue.
class LibraryUploadChip final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The chip belongs to its screen's uploads")
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(bool idle READ idle NOTIFY changed)
    Q_PROPERTY(bool errorMode READ errorMode NOTIFY changed)
    Q_PROPERTY(bool retryOffered READ retryOffered NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)

public:
    explicit LibraryUploadChip(UploadQueueController* queue, QObject* parent = nullptr);

    bool shown() const { return view_.shown; }
    bool idle() const { return view_.idle; }
    bool errorMode() const { return view_.errorMode; }
    bool retryOffered() const { return view_.retryOffered; }
    QString text() const { return view_.text; }

    Q_INVOKABLE void retry();
    Q_INVOKABLE void dismiss();

Q_SIGNALS:
    void changed();

private:
    void refresh();

    QPointer<UploadQueueController> queue_;
    UploadChipView view_;
};

struct LibraryUploadTools {
    // The library's verbs, and the library shown: nothing while nothing
    // can be sent to it (signed out, or a member's outside a room).
    std::shared_ptr<LibraryCommands> verbs;
    std::function<std::optional<LibraryOwner>()> owner;
    // The signed-in user the uploads go out as, and the server they go to.
    std::function<QString()> userId;
    std::function<QString()> server;
    // The open folder, its tracks as shown, and the library shown.
    std::function<std::optional<std::string>()> currentFolder;
    std::function<std::vector<protocol::Track>()> shownTracks;
    std::function<std::shared_ptr<const protocol::Library>()> shownLibrary;
    std::function<double()> tileSize;
    // The screen's error banner.
    std::function<void(QString)> showError;
    UploadQueueController* queue = nullptr;
    Clock* clock = nullptr;
    LibraryFeedback* feedback = nullptr;
    // None: the view's Qt Quick dialogs.
    FilePicker* picker = nullptr;
    // What carries the files on once the user let go, living with the
    // session; none: one of the flow's own (a screen on its own).
    LibraryUploadWork* work = nullptr;
};

class LibraryUploadFlow final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The uploads belong to their screen's controller")
    Q_PROPERTY(korvanta::library::LibraryUploadChip* chip READ chip CONSTANT)
    // The dialogs the view opens; none when the screen was handed others.
    Q_PROPERTY(korvanta::library::QuickFilePicker* dialogs READ dialogs CONSTANT)
    Q_PROPERTY(bool hovering READ hovering NOTIFY phantomChanged)

public:
    static constexpr std::int64_t kPendingClearMs = 2000;

    explicit LibraryUploadFlow(LibraryUploadTools tools, QObject* parent = nullptr);
    ~LibraryUploadFlow() override;

    LibraryUploadChip* chip() { return &chip_; }
    QuickFilePicker* dialogs() const { return dialogs_; }
    bool hovering() const { return hoverIndex_.has_value(); }

    // A drag from the file manager over the body. The view measures: for a
    // grid {grid: true, x, y, width}, for rows {y, rows: [{index, top,
    // height}]} of the laid-out track rows.
    Q_INVOKABLE void dragEntered(const QVariantMap& geometry);
    Q_INVOKABLE void dragMoved(const QVariantMap& geometry);
    Q_INVOKABLE void dragExited();
    // The drop clears the hover itself (the exit need not come first) and
    // lands where the hover last was.
    Q_INVOKABLE void dropped(const QStringList& paths);

    void hoverEntered(const DropGeometry& geometry, std::vector<DropHoverItem> items);
    void hoverMoved(const DropGeometry& geometry);

    // "Upload files" of the empty folder.
    Q_INVOKABLE void pickFiles() { pickAndUpload(); }
    // The toolbar's "Upload files" and "Import folder…".
    QCoro::Task<> pickAndUpload();
    QCoro::Task<> pickDirectoryAndUpload();
    QCoro::Task<> uploadDropped(QStringList paths, std::optional<int> index);

    // The preview or the pending rows in a list of `count` tracks.
    std::optional<DropPhantom> phantom(int count) const;
    const std::optional<PendingDrop>& pendingDrop() const { return pending_; }
    int dropGeneration() const { return generation_; }
    std::optional<int> lastDropIndex() const { return lastIndex_; }
    // Every library the screen shows: counts the dropped files that arrived.
    void libraryShown();

Q_SIGNALS:
    // The preview or the pending rows changed: the body rebuilds.
    void phantomChanged();

private:
    int insertIndex(const DropGeometry& geometry) const;
    void setPending(std::optional<PendingDrop> pending);
    void queueChanged();
    FilePicker* picker() const;
    using Destination = UploadDestination;
    std::optional<Destination> destination() const;
    // The screen's part of an intake: its banner and its pending rows of
    // the drop `generation`, while the screen lives.
    UploadIntakeView intakeView(int generation);
    LibraryUploadWork* work() const;
    // Whether the library shown is the one that took the pending drop.
    bool pendingShown() const;

    LibraryUploadTools tools_;
    LibraryUploadChip chip_;
    QuickFilePicker* dialogs_ = nullptr;
    std::optional<int> hoverIndex_;
    std::optional<int> lastIndex_;
    std::vector<DropHoverItem> hoverItems_;
    std::optional<PendingDrop> pending_;
    // The library that took the pending drop: its rows show, and its files
    // are counted, only there.
    LibraryOwner pendingOwner_;
    std::set<std::string> pendingKnownIds_;
    int generation_ = 0;
    std::vector<TimerHandle> idleClears_;
    std::unique_ptr<LibraryUploadWork> ownWork_;
};

}  // namespace korvanta::library
