#pragma once

// Work the user started that is still under way when the window closes or
// the user signs out: uploads waiting or failed, folder imports still
// making their folders, files dropped on a queue still on their way. The
// window asks before it closes over such work; a quit the user confirms
// leaves a note of what did not go, said when that user next signs in at
// that server; a sign-out says how many uploads it put away.

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <utility>

namespace korvanta {

class AppContainer;
class DialogHost;
class SnackBarController;

// The question asked before closing over unfinished work; empty when there
// is nothing to ask about.
QString closeQuestionText(int uploads, int imports, int queueDrops);
// What the first sign-in after a confirmed quit says of the files that did
// not go.
QString notSentAtQuitText(const QStringList& names);

// What the first sign-in after a sign-out says of the files it stopped on
// their way to a queue.
QString queueDropBackText(const QStringList& names);

// The note a confirmed quit leaves: file names by server and user.
using UnsentNote = std::map<std::pair<QString, QString>, QStringList>;
QString encodeUnsentNote(const UnsentNote& note);
UnsentNote decodeUnsentNote(const QString& text);

class UnfinishedWork final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the app root")

public:
    static constexpr const char* kNoteKey = "unsent_uploads_at_quit";
    static constexpr const char* kDialogKind = "close-question";

    UnfinishedWork(AppContainer& container, DialogHost* dialogs, SnackBarController* snackBars,
                   QObject* parent = nullptr);

    // The window's close: true when it may close now. With work under way
    // it asks first (over `asker`'s window) and answers false; a Quit then
    // leaves its note and asks for the close again, which goes through.
    Q_INVOKABLE bool mayClose(QObject* asker);

Q_SIGNALS:
    // The user confirmed the quit and its note is written: close now.
    void quitConfirmed();

private:
    QCoro::Task<> ask(QString text, QPointer<QObject> asker);
    QCoro::Task<> leaveNote();
    QCoro::Task<> sayNoteOf(QString server, QString user);
    // "Upload to library" of files a sign-out stopped on their way to a
    // queue.
    void uploadStoppedDropToLibrary();

    AppContainer& container_;
    QPointer<DialogHost> dialogs_;
    QPointer<SnackBarController> snackBars_;
    bool asking_ = false;
    bool quitting_ = false;
};

}  // namespace korvanta
