#pragma once

// What every editor dialog that saves on "Save" shares: the dialog closes
// when the server took the change and stays, with the user's values and the
// reason, when it did not. "Save" is disabled while the request runs; with
// nowhere to send it (signed out) nothing happens and the dialog stays.
// With nothing changed since it opened, "Save" sends nothing and closes.

#include "ui/request_answer.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

namespace korvanta::practice {

class PracticeCommands;

class EditorDialog : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A base of the editors' dialogs")
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(QString error READ error NOTIFY savingChanged)

public:
    bool saving() const { return saving_; }
    QString error() const { return error_; }

    Q_INVOKABLE void save();

Q_SIGNALS:
    void savingChanged();
    void changed();
    // Saved: the dialog closes.
    void closeRequested();

protected:
    // A failure after the dialog went is said on the session's error snack
    // through `commands`.
    EditorDialog(PracticeCommands& commands, QObject* parent);
    // The request "Save" starts; nothing when there is nowhere to send it.
    virtual std::optional<QCoro::Task<>> request() = 0;
    // Whether the user changed any value since the dialog opened.
    virtual bool edited() const = 0;

private:
    static QCoro::Task<> run(QPointer<EditorDialog> self, QCoro::Task<> call);

    FailureSink failures_;
    bool saving_ = false;
    QString error_;
};

}  // namespace korvanta::practice
