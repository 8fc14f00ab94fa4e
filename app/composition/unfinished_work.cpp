#include "composition/unfinished_work.h"

#include "composition/app_container.h"
#include "core/logging.h"
#include "platform/key_value_store.h"
#include "protocol/humanize_error.h"
#include "services/api/api_providers.h"
#include "services/library/queue_upload_run.h"
#include "services/library/upload_queue_controller.h"
#include "ui/dialog_host.h"
#include "ui/snack_bar_controller.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace korvanta {

namespace {

void logUnfinished(const QString& line) {
    qCDebug(lcLibrary).noquote() << QStringLiteral("[unfinished-work] ") + line;
}

// Names beyond these are counted, not listed: the note is one line.
constexpr int kNamesListed = 5;

}  // namespace

QString closeQuestionText(int uploads, int imports, int queueDrops) {
    QStringList parts;
    if (uploads == 1) parts << QStringLiteral("1 upload has not finished.");
    if (uploads > 1) parts << QStringLiteral("%1 uploads have not finished.").arg(uploads);
    if (imports == 1) parts << QStringLiteral("A folder import is still making its folders.");
    if (imports > 1) parts << QStringLiteral("%1 folder imports are still making their folders.").arg(imports);
    if (queueDrops > 0) parts << QStringLiteral("Files dropped on the queue are still uploading.");
    if (parts.isEmpty()) return {};
    parts << QStringLiteral("Quit anyway?");
    return parts.join(QLatin1Char(' '));
}

QString notSentAtQuitText(const QStringList& names) {
    if (names.isEmpty()) return {};
    const QStringList listed = names.mid(0, kNamesListed);
    QString list = listed.join(QStringLiteral(", "));
    if (names.size() > listed.size()) list += QStringLiteral(" and %1 more").arg(names.size() - listed.size());
    return names.size() == 1 ? QStringLiteral("Not uploaded before Korvanta closed: %1.").arg(list)
                             : QStringLiteral("%1 files were not uploaded before Korvanta closed: %2.")
                                   .arg(names.size())
                                   .arg(list);
}

QString queueDropBackText(const QStringList& names) {
    if (names.isEmpty()) return {};
    const QStringList listed = names.mid(0, kNamesListed);
    QString list = listed.join(QStringLiteral(", "));
    if (names.size() > listed.size())
        list += QStringLiteral(" and %1 more").arg(names.size() - listed.size());
    return names.size() == 1
               ? QStringLiteral("Not added to the queue before you signed out: %1.").arg(list)
               : QStringLiteral("%1 files were not added to the queue before you signed out: %2.")
                     .arg(names.size())
                     .arg(list);
}

QString encodeUnsentNote(const UnsentNote& note) {
    QJsonArray entries;
    for (const auto& [who, names] : note) {
        if (names.isEmpty()) continue;
        entries.append(QJsonObject{{QStringLiteral("server"), who.first},
                                   {QStringLiteral("user"), who.second},
                                   {QStringLiteral("names"), QJsonArray::fromStringList(names)}});
    }
    return QString::fromUtf8(QJsonDocument(entries).toJson(QJsonDocument::Compact));
}

UnsentNote decodeUnsentNote(const QString& text) {
    UnsentNote note;
    // A note that does not read is no note: it only ever tells.
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    for (const QJsonValue& entry : doc.array()) {
        const QJsonObject o = entry.toObject();
        const QString server = o.value(QStringLiteral("server")).toString();
        const QString user = o.value(QStringLiteral("user")).toString();
        if (user.isEmpty()) continue;
        QStringList names;
        for (const QJsonValue& name : o.value(QStringLiteral("names")).toArray())
            if (name.isString()) names << name.toString();
        if (!names.isEmpty()) note[{server, user}] << names;
    }
    return note;
}

UnfinishedWork::UnfinishedWork(AppContainer& container, DialogHost* dialogs, SnackBarController* snackBars,
                               QObject* parent)
    : QObject(parent), container_(container), dialogs_(dialogs), snackBars_(snackBars) {
    if (dialogs_) {
        dialogs_->addKind(QString::fromLatin1(kDialogKind),
                          {QUrl(QStringLiteral("qrc:/qt/qml/Korvanta/CloseQuestionDialog.qml")), {},
                           DialogHost::Keep::withAsker, {}});
    }
    UploadQueueController& queue = container.uploadQueue();
    connect(&queue, &UploadQueueController::putAway, this, [this](int, const QString& text) {
        if (snackBars_) snackBars_->show(text, AppToast::info);
    });
    // Files a sign-out stopped on their way to a queue, back for their
    // user: the room they were dropped on may be gone, so they are offered
    // to the library, from where they go to any queue.
    connect(&container.queueUploads(), &QueueUploadRun::stoppedBack, this, [this](const QStringList& names) {
        if (!snackBars_) return;
        snackBars_->show(queueDropBackText(names), AppToast::error, QStringLiteral("Upload to library"),
                         [this, self = QPointer<UnfinishedWork>(this)] {
                             if (self) uploadStoppedDropToLibrary();
                         });
    });
    // Each sign-in hears once what a quit left behind for that user there.
    connect(&container.apis().library, &Notifier::changed, this, [this] {
        const auto library = container_.apis().library.value();
        if (!library || library->context().userId.isEmpty()) return;
        sayNoteOf(library->context().base, library->context().userId);
    });
}

void UnfinishedWork::uploadStoppedDropToLibrary() {
    UploadQueueController& queue = container_.uploadQueue();
    StoppedQueueDrop stopped = container_.queueUploads().takeBack();
    // Only ever for the user they were dropped by, signed in there now.
    if (stopped.files.empty() ||
        !queue.signedInFor(UploadTarget{stopped.userId, std::nullopt, stopped.server}))
        return;
    std::vector<UploadJob> jobs;
    for (auto& file : stopped.files) {
        UploadJob job;
        job.name = file.name;
        job.path = file.path;
        job.read = file.read;
        job.target = UploadTarget{stopped.userId, std::nullopt, stopped.server};
        jobs.push_back(std::move(job));
    }
    queue.enqueue(std::move(jobs));
}

bool UnfinishedWork::mayClose(QObject* asker) {
    if (quitting_) return true;
    const UploadQueueController& queue = container_.uploadQueue();
    const QString text =
        closeQuestionText(queue.unfinished(), queue.preparing(), container_.queueUploads().running());
    if (text.isEmpty()) return true;
    if (!dialogs_) return true;
    if (!asking_) ask(text, asker);
    return false;
}

QCoro::Task<> UnfinishedWork::ask(QString text, QPointer<QObject> asker) {
    QPointer<UnfinishedWork> self(this);
    asking_ = true;
    auto asking = dialogs_->ask(QString::fromLatin1(kDialogKind), nullptr, asker.data(),
                                {{QStringLiteral("text"), text}});
    const QVariant answer = co_await std::move(asking);
    if (!self) co_return;
    asking_ = false;
    if (!answer.toBool()) co_return;
    quitting_ = true;
    auto noting = leaveNote();
    co_await std::move(noting);
    if (!self) co_return;
    Q_EMIT quitConfirmed();
}

QCoro::Task<> UnfinishedWork::leaveNote() {
    KeyValueStore& store = container_.store();
    const QString key = QString::fromLatin1(kNoteKey);
    try {
        auto reading = store.read(key);
        const std::optional<QString> earlier = co_await std::move(reading);
        UnsentNote note = earlier ? decodeUnsentNote(*earlier) : UnsentNote{};
        // The library's uploads and the files dropped on a queue alike.
        auto unsentUploads = container_.uploadQueue().unsent();
        for (auto& dropped : container_.queueUploads().unsent()) unsentUploads.push_back(std::move(dropped));
        for (const auto& unsent : unsentUploads) {
            if (unsent.userId.isEmpty()) continue;
            note[{unsent.server, unsent.userId}] << unsent.names;
        }
        logUnfinished(QStringLiteral("quit with %1 users' uploads not sent").arg(note.size()));
        auto writing = store.write(key, encodeUnsentNote(note));
        co_await std::move(writing);
    } catch (...) {
        // The quit the user asked for goes on; the log keeps what was lost.
        logUnfinished(QStringLiteral("note not written: ") + QString::fromStdString(protocol::humanizeError(std::current_exception())));
    }
}

QCoro::Task<> UnfinishedWork::sayNoteOf(QString server, QString user) {
    QPointer<UnfinishedWork> self(this);
    KeyValueStore& store = container_.store();
    const QString key = QString::fromLatin1(kNoteKey);
    try {
        auto reading = store.read(key);
        const std::optional<QString> text = co_await std::move(reading);
        if (!self || !text) co_return;
        UnsentNote note = decodeUnsentNote(*text);
        const auto found = note.find({server, user});
        if (found == note.end()) co_return;
        const QStringList names = found->second;
        note.erase(found);
        // Removed before it is said, so a second sign-in does not say it
        // again.
        auto writing = note.empty() ? store.remove(key) : store.write(key, encodeUnsentNote(note));
        co_await std::move(writing);
        if (!self) co_return;
        // Kept until the user closes it: at a start it may come before the
        // window shows, and a timed bar would be gone unread.
        if (snackBars_) snackBars_->show(notSentAtQuitText(names), AppToast::error, QStringLiteral("OK"), [] {});
    } catch (...) {
        logUnfinished(QStringLiteral("note not read: ") + QString::fromStdString(protocol::humanizeError(std::current_exception())));
    }
}

}  // namespace korvanta
