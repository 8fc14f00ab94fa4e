#pragma once

// Files dropped from the file manager or picked from disk into one queue
// panel: where the drop goes, the gap and placeholders it shows (through the
// rows), the uploads still running and the error line.

#include "queue_drop.h"
#include "queue_panel_inputs.h"
#include "services/library/queue_upload_run.h"

#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <optional>
#include <vector>

namespace korvanta {
class TimerHandle;
}

namespace korvanta::queue {

class QueueDialogRoute;
class QueueRowsController;

class QueueDropController final : public QueueUploadSink {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Each queue panel owns its drops")
    // The index a drag over the list would insert at, -1 without one.
    Q_PROPERTY(int hoverIndex READ hoverIndex NOTIFY hoverChanged)
    Q_PROPERTY(int uploadsRunning READ uploadsRunning NOTIFY uploadsChanged)
    Q_PROPERTY(QString uploadingText READ uploadingText NOTIFY uploadsChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorChanged)
    // The desktop's file dialog while it is open.
    Q_PROPERTY(korvanta::queue::QueueDialogRoute* pickerRoute READ pickerRoute CONSTANT)

public:
    static constexpr std::int64_t kPlaceholderExpiryMs = 5000;

    QueueDropController(QueueRowsController& rows, const QueuePanelTools& tools, QObject* parent = nullptr);
    ~QueueDropController() override;

    int hoverIndex() const { return hoverIndex_ ? static_cast<int>(*hoverIndex_) : -1; }
    int uploadsRunning() const { return uploadsRunning_; }
    QString uploadingText() const;
    QString errorText() const { return errorText_; }
    QueueDialogRoute* pickerRoute() const { return pickerRoute_; }

    // A drag from the file manager (y in the rows' geometry coordinates).
    // Entering takes the dragged items from the desktop's drag.
    Q_INVOKABLE void dragEntered(double y);
    Q_INVOKABLE void dragMoved(double y);
    // The exit comes right before a drop too, so the last index stays.
    Q_INVOKABLE void dragExited();
    // The drop: folders are walked for their audio files (off the interface
    // thread) before the uploads start.
    Q_INVOKABLE void dropPaths(const QStringList& paths);
    // The file dialog's answer: file addresses (or plain paths), appended.
    Q_INVOKABLE void pickerAnswered(const QVariantList& files);
    Q_INVOKABLE void dismissError();

    // The same without the desktop: the dragged items and the files as paths.
    void dropEntered(double y, std::vector<DropHoverItem> items);
    void dropReleased(const QStringList& localFiles);
    void filesPicked(const QStringList& localFiles);
    // Uploads of files already expanded and sorted; `insertAt` none appends.
    void uploadFiles(std::vector<QueueUploadFile> files, std::optional<std::int64_t> insertAt);

    std::optional<std::int64_t> lastDropIndex() const { return lastDropIndex_; }
    int dropGeneration() const { return dropGeneration_; }
    int pendingDropIndex() const;
    QStringList pendingDropNames() const;

Q_SIGNALS:
    void hoverChanged();
    void uploadsChanged();
    void errorChanged();

protected:
    void queueUploadFailed(const QString& error, int generation, bool placed) override;
    void queueUploadSettled() override;
    void queueUploadRunEnded(int generation, bool placed) override;

private:
    // The drop's bookkeeping: its index, generation and placeholders.
    std::optional<std::int64_t> beginDrop(qsizetype itemCount);
    void setHover(std::optional<std::int64_t> index);
    void setError(QString text);
    // Into the queue of the room `roomId` (the one shown at the drop).
    void uploadFilesOf(std::vector<QueueUploadFile> files, std::optional<std::int64_t> insertAt,
                       int generation, const QString& roomId);
    void noAudio(int generation);
    void expansionFailed(const QString& error, std::optional<std::int64_t> insertAt, int generation);
    // Walks a drop's folders and uploads what they hold into the room shown
    // at the drop: the files go on, and a failure is said, once the panel
    // went too (through `uploads`, which lives with the session).
    void expandThenUpload(QStringList paths, std::optional<std::int64_t> insertAt);
    static QCoro::Task<> expandAndUpload(QPointer<QueueDropController> self, QPointer<QueueUploadRun> uploads,
                                         DropExpander expand, QStringList paths,
                                         std::optional<std::int64_t> insertAt, int generation,
                                         QString roomId);

    QueueRowsController& rows_;
    Clock& clock_;
    QPointer<QueueUploadRun> uploads_;
    DropExpander expand_;
    QueueDialogRoute* pickerRoute_;
    QString errorText_;
    int uploadsRunning_ = 0;
    std::optional<std::int64_t> hoverIndex_;
    std::optional<std::int64_t> lastDropIndex_;
    std::vector<DropHoverItem> hoverItems_;
    std::vector<DropHoverItem> enterItems_;
    int dropGeneration_ = 0;
    std::vector<std::unique_ptr<TimerHandle>> placeholderExpiry_;
};

}  // namespace korvanta::queue
