#include "library_upload_work.h"

#include "core/logging.h"
#include "library_text.h"
#include "library_upload_flow.h"
#include "library_upload_logic.h"
#include "protocol/humanize_error.h"

#include <QDebug>
#include <QFileInfo>

namespace korvanta::library {

namespace {

void logWork(const QString& line) {
    qCDebug(lcLibrary).noquote() << QStringLiteral("[upload] ") + line;
}

// What the close question and the quit note call an intake still making
// its folders: the dropped or chosen folder it makes first.
QString intakeName(const std::vector<DroppedFile>& files) {
    for (const auto& file : files)
        if (!file.relativeFolders.isEmpty()) return file.relativeFolders.front();
    return files.empty() ? QString() : files.front().name;
}

}  // namespace

LibraryUploadWork::LibraryUploadWork(UploadQueueController* queue, LibraryFeedback& feedback, QObject* parent)
    : QObject(parent), queue_(queue), feedback_(feedback) {}

void LibraryUploadWork::hand(std::vector<UploadJob> jobs) {
    const int count = static_cast<int>(jobs.size());
    logWork(QStringLiteral("enqueueing %1 jobs").arg(count));
    const int queued = queue_ ? queue_->enqueue(std::move(jobs)) : 0;
    if (queued > 0) feedback_.report(queuedUploadsText(queued), AppToast::info);
    if (queue_ && queued < count)
        feedback_.report(UploadQueueController::putAwayText(count - queued), AppToast::info);
}

void LibraryUploadWork::enqueuePicked(const UploadDestination& to, const QStringList& paths) {
    if (paths.isEmpty()) return;
    std::vector<UploadJob> jobs;
    for (const QString& path : paths) {
        UploadJob job;
        job.name = QFileInfo(path).fileName();
        if (to.folder) job.folderId = QString::fromStdString(*to.folder);
        job.path = path;
        job.target = to.target;
        jobs.push_back(std::move(job));
    }
    hand(std::move(jobs));
}

QCoro::Task<> LibraryUploadWork::importFolder(UploadDestination to, QString path, UploadIntakeView view) {
    QPointer<LibraryUploadWork> self(this);
    // Counted from the dialog's answer on: a close while the folder is read
    // asks first too.
    UploadQueueController::PreparingHold hold;
    if (queue_) hold = queue_->holdPreparing(QFileInfo(path).fileName(), to.target);
    std::vector<DroppedFile> files;
    std::exception_ptr failure;
    try {
        auto expansion = expandDirectoryPath(path);
        files = co_await std::move(expansion);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    // Counted on by the folders' own hold from here.
    hold.reset();
    if (failure) {
        view.failure.say(QString::fromStdString(protocol::humanizeError(failure)));
        co_return;
    }
    auto enqueueing = enqueueDropped(std::move(to), std::move(files),
                                     QStringLiteral("No audio files in that folder — nothing to upload."),
                                     std::nullopt, std::move(view));
    co_await std::move(enqueueing);
}

QCoro::Task<> LibraryUploadWork::enqueueDropped(UploadDestination to, std::vector<DroppedFile> files,
                                                QString emptyMessage, std::optional<std::vector<double>> keys,
                                                UploadIntakeView view) {
    QPointer<LibraryUploadWork> self(this);
    if (files.empty()) {
        if (view.nothingComes) view.nothingComes();
        feedback_.report(emptyMessage, AppToast::info);
        co_return;
    }
    UploadQueueController::PreparingHold hold;
    if (queue_) hold = queue_->holdPreparing(intakeName(files), to.target);
    FolderCache cache;
    cache.insert(QString(), to.folder);
    const std::shared_ptr<LibraryCommands> verbs = to.verbs;
    const LibraryOwner owner = to.owner;
    const CreateFolder create = [verbs, owner](QString name, std::optional<std::string> parent) {
        return verbs->createFolder(owner, std::move(name), qsOpt(parent));
    };
    // The jobs go to the library their folders were made in, whichever one
    // is shown or signed in by the time each file's turn comes.
    const UploadTarget target = to.target;
    std::vector<UploadJob> jobs;
    std::exception_ptr failure;
    try {
        for (std::size_t i = 0; i < files.size(); ++i) {
            const DroppedFile& file = files[i];
            auto folderTask = ensureServerFolder(file.relativeFolders, cache, create);
            const std::optional<std::string> folderId = co_await std::move(folderTask);
            if (!self) co_return;
            UploadJob job;
            job.name = file.name;
            if (folderId) job.folderId = QString::fromStdString(*folderId);
            if (keys && file.relativeFolders.isEmpty())
                job.sortOrder = (*keys)[i];
            else if (file.trackNumber)
                job.sortOrder = static_cast<double>(*file.trackNumber);
            job.path = file.path;
            job.target = target;
            jobs.push_back(std::move(job));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) {
        const QString text = QString::fromStdString(protocol::humanizeError(failure));
        logWork(QStringLiteral("folder pre-creation failed: ") + text);
        view.failure.say(text);
        // Nothing of the drop will come: its pending rows go with it.
        if (view.nothingComes) view.nothingComes();
        co_return;
    }
    hand(std::move(jobs));
}

}  // namespace korvanta::library
