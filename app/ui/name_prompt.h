#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace korvanta {

class DialogHost;

// A prompt for the name of something of the user's own (a folder, a track,
// a playlist, a practice template), new or renamed. Every such prompt of the
// app opens through `open`, kept by what lives with the session, not by the
// room or the screen that asked: these things are the user's, so the room
// ending under a half-typed name leaves the prompt open with its text, and
// its answer is carried out from wherever the user is then.
class NamePrompt final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by a screen area's view-model factory")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString hint READ hint CONSTANT)
    Q_PROPERTY(QString initial READ initial CONSTANT)
    Q_PROPERTY(QString submitLabel READ submitLabel CONSTANT)
    // The name of its view, for finding it on screen.
    Q_PROPERTY(QString viewName READ viewName CONSTANT)

public:
    struct Texts {
        QString title;
        QString hint;
        QString initial;
        QString submitLabel = QStringLiteral("Save");
        QString viewName = QStringLiteral("namePrompt");
        // The name the thing bears now, where the prompt opens on other text
        // (a title typed in place and offered again); else `initial`.
        std::optional<QString> standing = std::nullopt;
    };
    // `answered` gets the name, blanks around it removed, never empty.
    NamePrompt(Texts texts, std::function<void(const QString& name)> answered, QObject* parent);

    // The one way a name of the user's own is asked: a prompt kept by
    // `keeper` (what lives with the session), shown on `host` (none: not
    // shown, its keeper answers it) for `asker`. `answered` holds nothing of
    // the screen that asked.
    static NamePrompt* open(DialogHost* host, Texts texts, std::function<void(const QString& name)> answered,
                            QObject* keeper, QObject* asker);

    QString title() const { return texts_.title; }
    QString hint() const { return texts_.hint; }
    QString initial() const { return texts_.initial; }
    QString submitLabel() const { return texts_.submitLabel; }
    QString viewName() const { return texts_.viewName; }
    bool isSettled() const { return settled_; }

    // An empty name, or the name the thing already bears, answers nothing;
    // either way the prompt is done.
    Q_INVOKABLE void submit(const QString& text);
    // Closed without an answer (Cancel, Esc, a press beside it), or taken
    // away because what it names is gone.
    Q_INVOKABLE void dismiss();
    // Its popup, as it shows and once it has closed: a prompt on screen
    // goes after its popup has finished closing, never under it.
    Q_INVOKABLE void popupShown() { onScreen_ = true; }
    // Closing by its own doing (an answer, Cancel): no close is asked of it.
    Q_INVOKABLE void popupClosing() { closing_ = true; }
    Q_INVOKABLE void popupClosed();

Q_SIGNALS:
    // The dialog host closes the popup; the prompt goes after it.
    void closeRequested();
    // Answered with a name, just before the name is carried out: what the
    // prompt was asked over (a picker) may close with it.
    void named();

private:
    void settle();

    Texts texts_;
    std::function<void(const QString&)> answered_;
    bool settled_ = false;
    bool onScreen_ = false;
    bool closing_ = false;
};

}  // namespace korvanta
