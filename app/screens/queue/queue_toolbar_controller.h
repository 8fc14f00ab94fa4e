#pragma once

// The queue toolbar of one panel: the room's play type, fade and break
// defaults as its split buttons show them, the one command each tap sends,
// and its two menus on the route stack.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QStringList>

namespace korvanta {
class LastFadeMemory;
class RouteStack;
}  // namespace korvanta

namespace korvanta::queue {

class QueueCommands;
class QueueDialogRoute;
class QueueRowsController;

class QueueToolbarController final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Each queue panel owns its toolbar")
    Q_PROPERTY(bool workspaceMode READ workspaceMode CONSTANT)
    // The width the view gives the toolbar: one row from 560 px.
    Q_PROPERTY(double availableWidth READ availableWidth WRITE setAvailableWidth NOTIFY layoutChanged)
    Q_PROPERTY(bool singleRow READ singleRow NOTIFY layoutChanged)
    // "Clear queue" shows only with something to clear.
    Q_PROPERTY(bool canClear READ canClear NOTIFY queueChanged)
    Q_PROPERTY(int playMode READ playMode NOTIFY playModeChanged)
    Q_PROPERTY(QString playModeLabel READ playModeLabel NOTIFY playModeChanged)
    Q_PROPERTY(QString playModeIcon READ playModeIcon NOTIFY playModeChanged)
    // The play types' labels and icons in their order (the menu's entries).
    Q_PROPERTY(QStringList playModeLabels READ playModeLabels CONSTANT)
    Q_PROPERTY(QStringList playModeIcons READ playModeIcons CONSTANT)
    Q_PROPERTY(bool fadeOn READ fadeOn NOTIFY faderChanged)
    Q_PROPERTY(QString faderLabel READ faderLabel NOTIFY faderChanged)
    Q_PROPERTY(QString faderTooltip READ faderTooltip NOTIFY faderChanged)
    Q_PROPERTY(QString breakTooltip READ breakTooltip NOTIFY breakChanged)
    Q_PROPERTY(QString breakSettingsText READ breakSettingsText NOTIFY breakChanged)

public:
    QueueToolbarController(QueueRowsController& rows, QueueCommands& commands, LastFadeMemory& lastFade,
                           bool workspaceMode, QObject* parent = nullptr);

    bool workspaceMode() const { return workspaceMode_; }
    double availableWidth() const { return availableWidth_; }
    void setAvailableWidth(double width);
    bool singleRow() const;
    bool canClear() const;
    int playMode() const;
    QString playModeLabel() const;
    QString playModeIcon() const;
    static QStringList playModeLabels();
    static QStringList playModeIcons();
    bool fadeOn() const;
    QString faderLabel() const;
    QString faderTooltip() const;
    QString breakTooltip() const;
    QString breakSettingsText() const;

    Q_INVOKABLE void choosePlaybackMode(int mode);
    // The fader's main half: off remembers the length, on restores it.
    Q_INVOKABLE void toggleFade();
    Q_INVOKABLE void addBreak();
    Q_INVOKABLE void addClapBreak();

Q_SIGNALS:
    void layoutChanged();
    void queueChanged();
    void playModeChanged();
    void faderChanged();
    void breakChanged();

private:
    // What the toolbar shows, to tell which of its parts a room state changed.
    struct Shown {
        bool canClear = false;
        int playMode = 0;
        QString playModeLabel;
        bool fadeOn = false;
        QString faderLabel;
        QString faderTooltip;
        QString breakTooltip;
        QString breakSettingsText;
    };
    Shown shownNow() const;
    void update();

    QueueRowsController& rows_;
    QueueCommands& commands_;
    LastFadeMemory& lastFade_;
    bool workspaceMode_;
    double availableWidth_ = 0;
    Shown shown_;
};

}  // namespace korvanta::queue
