#include "library_upload_work.h"

#include "core/logging.h"
#include "library_text.h"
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

QCoro::Task<std::optional<std::string>> ensureServerFolder(QStringList names, FolderCache& cache,
                                                           CreateFolder create) {
    const QString key = names.join(QLatin1Char('/'));
    if (auto found = cache.constFind(key); found != cache.constEnd()) co_return *found;
    if (names.isEmpty()) co_return std::nullopt;
    // Named tasks: GCC 12 can destroy the temporaries of a suspending
    // co_await expression twice.
    const QString name = names.takeLast();
    auto parentTask = ensureServerFolder(names, cache, create);
    const std::optional<std::string> parent = co_await std::move(parentTask);
    auto createTask = create(name, parent);
    const std::string id = co_await std::move(createTask);
    cache.insert(key, id);
    co_return id;
}

std::optional<UploadDestination> uploadDestinationNow(std::shared_ptr<LibraryCommands> verbs,
                                                      LibraryOwner owner, UploadTarget target,
                                                      std::optional<std::string> folder) {
    if (!verbs) return std::nullopt;
    std::shared_ptr<LibraryCommands> bound = verbs->boundToSession();
    if (!bound) return std::nullopt;
    return UploadDestination{std::move(bound), std::move(verbs), std::move(owner), std::move(target),
                             std::move(folder)};
}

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

bool LibraryUploadWork::signedOutSince(std::uint64_t signOuts) const {
    return queue_ && queue_->signOuts() != signOuts;
}

std::optional<UploadDestination> LibraryUploadWork::rebound(UploadDestination to) const {
    if (!queue_ || !to.session || !queue_->signedInFor(to.target)) return std::nullopt;
    to.verbs = to.session->boundToSession();
    if (!to.verbs) return std::nullopt;
    return to;
}

void LibraryUploadWork::putAway(QString name, int files, const UploadDestination& to,
                                std::function<void(UploadDestination)> resume) {
    if (!queue_) return;
    logWork(QStringLiteral("signed out while %1 made its folders; put away for its user").arg(name));
    QPointer<LibraryUploadWork> self(this);
    queue_->putAwayIntake({std::move(name), files, to.target, [self, to, resume = std::move(resume)] {
                               if (!self) return;
                               // Its user, back at its server, with the
                               // credentials of their new sign-in.
                               std::optional<UploadDestination> again = self->rebound(to);
                               if (!again) return;
                               resume(std::move(*again));
                           }});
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
    const std::uint64_t signOuts = queue_ ? queue_->signOuts() : 0;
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
    if (signedOutSince(signOuts)) {
        // Read again when taken up: the folder may have changed by then.
        putAway(QFileInfo(path).fileName(), static_cast<int>(files.size()), to,
                [self, path](UploadDestination again) {
                    if (self)
                        self->importFolder(std::move(again), path, {errorReportsOf(self->feedback_), {}});
                });
        co_return;
    }
    if (failure) {
        view.failure.say(QString::fromStdString(protocol::humanizeError(failure)));
        co_return;
    }
    auto enqueueing = makeFolders({std::move(to),
                                   std::move(files),
                                   QStringLiteral("No audio files in that folder — nothing to upload."),
                                   std::nullopt,
                                   {}},
                                  std::move(view));
    co_await std::move(enqueueing);
}

QCoro::Task<> LibraryUploadWork::enqueueDropped(UploadDestination to, std::vector<DroppedFile> files,
                                                QString emptyMessage, std::optional<std::vector<double>> keys,
                                                UploadIntakeView view) {
    auto making = makeFolders({std::move(to), std::move(files), std::move(emptyMessage), std::move(keys), {}},
                              std::move(view));
    co_await std::move(making);
}

QCoro::Task<> LibraryUploadWork::makeFolders(Intake intake, UploadIntakeView view) {
    QPointer<LibraryUploadWork> self(this);
    const std::uint64_t signOuts = queue_ ? queue_->signOuts() : 0;
    const std::vector<DroppedFile>& files = intake.files;
    if (files.empty()) {
        if (view.nothingComes) view.nothingComes();
        feedback_.report(intake.emptyMessage, AppToast::info);
        co_return;
    }
    UploadQueueController::PreparingHold hold;
    if (queue_) hold = queue_->holdPreparing(intakeName(files), intake.to.target);
    FolderCache& cache = intake.cache;
    if (!cache.contains(QString())) cache.insert(QString(), intake.to.folder);
    // Every folder is made as the user the intake is for, never as whoever
    // is signed in when its turn comes.
    const std::shared_ptr<LibraryCommands> verbs = intake.to.verbs;
    const LibraryOwner owner = intake.to.owner;
    const CreateFolder create = [verbs, owner](QString name, std::optional<std::string> parent) {
        return verbs->createFolder(owner, std::move(name), qsOpt(parent));
    };
    // The jobs go to the library their folders were made in, whichever one
    // is shown or signed in by the time each file's turn comes.
    const UploadTarget target = intake.to.target;
    std::vector<UploadJob> jobs;
    std::exception_ptr failure;
    bool stopped = false;
    try {
        for (std::size_t i = 0; i < files.size(); ++i) {
            const DroppedFile& file = files[i];
            // A sign-out stops it before its next request: what it made so
            // far is kept, so taking it up again makes only the rest.
            if (signedOutSince(signOuts)) {
                stopped = true;
                break;
            }
            auto folderTask = ensureServerFolder(file.relativeFolders, cache, create);
            const std::optional<std::string> folderId = co_await std::move(folderTask);
            if (!self) co_return;
            UploadJob job;
            job.name = file.name;
            if (folderId) job.folderId = QString::fromStdString(*folderId);
            if (intake.keys && file.relativeFolders.isEmpty())
                job.sortOrder = (*intake.keys)[i];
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
    // Stopped, or its request failed as the session it was for ended: it
    // waits for its user, who hears of it then.
    if (stopped || (failure && signedOutSince(signOuts))) {
        hold.reset();
        const QString name = intakeName(files);
        const int count = static_cast<int>(files.size());
        putAway(name, count, intake.to, [self, intake](UploadDestination again) mutable {
            if (!self) return;
            intake.to = std::move(again);
            // The screen that started it is long gone: its user hears of it
            // where they are.
            self->makeFolders(std::move(intake), {errorReportsOf(self->feedback_), {}});
        });
        co_return;
    }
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
