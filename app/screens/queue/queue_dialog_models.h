#pragma once

// The queue's sheets and dialogs as QML sees them: each open sheet or dialog
// has one of these objects, made by QueueDialogsFactory and owned by the
// view that shows it. Values are properties; every gesture is one call, and
// the calls that send ("slide end", a step, "Save") send exactly one command.

#include "core/watched.h"
#include "queue_dialogs.h"
#include "queue_popup_width.h"
#include "ui/dialog_host.h"
#include "ui/dialog_route.h"
#include "ui/library_source_picker_model.h"
#include "ui/route_stack.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QString>

#include <functional>
#include <memory>

namespace korvanta::queue {

using WatchedRoom = Watched<std::shared_ptr<const protocol::Room>>;

// One open sheet's, dialog's or menu's place in the route stack. A sheet
// whose subject left the room closes after the frame, and only while it is
// the top route, so it never takes a dialog opened over it along; an open
// sheet says why it went (its goneLine). A room that is away (the connection
// rejoining it) takes no subject away: the sheet stays, and closes only if
// the room comes back without it.
class QueueDialogRoute : public DialogRoute {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Each open popup's model or menu owner makes its route")
    // What the window leaves the popup (its width less the popup's own
    // padding), as the view measures it; the content's width follows.
    Q_PROPERTY(double availableWidth READ availableWidth WRITE setAvailableWidth NOTIFY widthChanged)
    Q_PROPERTY(double contentWidth READ contentWidth NOTIFY widthChanged)
public:
    // A menu's or picker's route, owned by its controller.
    QueueDialogRoute(RouteStack* routes, QString name, QObject* parent);
    // A popup's model: the dialog host attaches it to its popup.
    QueueDialogRoute(RouteStack* routes, QString name, QueuePopup popup, QObject* parent);

    double availableWidth() const { return availableWidth_; }
    void setAvailableWidth(double width);
    double contentWidth() const { return popupContentWidth(popup_, availableWidth_); }
    // The room went for good (closed, left, a rejoin refused): whatever the
    // popup edits went with it, and so does a picker it opened over itself
    // (first, so the popup is on top again when it closes). The room's own
    // notice says why; the popup says nothing of its own.
    void roomGone() {
        roomLeft_ = true;
        Q_EMIT roomLeft();
        setSubjectPresent(false);
    }
    // Where an open popup whose subject was taken away says so; none: it
    // closes without a word.
    void setGoneNotice(std::function<void(const QString&)> say) { sayGone_ = std::move(say); }

Q_SIGNALS:
    void widthChanged();
    void roomLeft();

protected:
    // Called on every room state: whether the subject is still in the room.
    void setSubjectPresent(bool present);
    // What the user is told when the subject left the room while the popup
    // was open; empty: nothing.
    virtual QString goneLine() const { return {}; }

private:
    QueuePopup popup_ = QueuePopup::itemSettings;
    double availableWidth_ = 0;
    bool gone_ = false;
    bool closePending_ = false;
    bool roomLeft_ = false;
    bool saidGone_ = false;
    std::function<void(const QString&)> sayGone_;
};

class QueueItemSettingsModel final : public QueueDialogRoute {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by QueueDialogsFactory")
    Q_PROPERTY(bool hasItem READ hasItem NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString artist READ artist NOTIFY changed)
    Q_PROPERTY(QString coverUrl READ coverUrl NOTIFY changed)
    Q_PROPERTY(QString httpBase READ httpBase NOTIFY changed)
    Q_PROPERTY(bool hasSwap READ hasSwap NOTIFY changed)
    Q_PROPERTY(QString swapLabel READ swapLabel NOTIFY changed)
    Q_PROPERTY(bool fadeCustom READ fadeCustom NOTIFY changed)
    Q_PROPERTY(QString fadeExplanation READ fadeExplanation NOTIFY changed)
    Q_PROPERTY(double fadeStartValue READ fadeStartValue NOTIFY changed)
    Q_PROPERTY(QString fadeStartText READ fadeStartText NOTIFY changed)
    Q_PROPERTY(bool fadeStartOverridden READ fadeStartOverridden NOTIFY changed)
    Q_PROPERTY(double fadeDurationValue READ fadeDurationValue NOTIFY changed)
    Q_PROPERTY(QString fadeDurationText READ fadeDurationText NOTIFY changed)
    Q_PROPERTY(QString fadeDurationLabel READ fadeDurationLabel NOTIFY changed)
    Q_PROPERTY(bool fadeDurationOverridden READ fadeDurationOverridden NOTIFY changed)
    Q_PROPERTY(double speedValue READ speedValue NOTIFY changed)
    Q_PROPERTY(QString speedText READ speedText NOTIFY changed)
    Q_PROPERTY(bool speedCustom READ speedCustom NOTIFY changed)
    Q_PROPERTY(bool speedEnabled READ speedEnabled NOTIFY changed)
    Q_PROPERTY(QString speedExplanation READ speedExplanation NOTIFY changed)
    Q_PROPERTY(bool hasTargetBpm READ hasTargetBpm NOTIFY changed)
    Q_PROPERTY(int targetBpm READ targetBpm NOTIFY changed)
    Q_PROPERTY(QString sourceCaveat READ sourceCaveat NOTIFY changed)

public:
    QueueItemSettingsModel(WatchedRoom room, QueueCommands& commands, RouteStack* routes, QString itemId,
                           QString httpBase, QObject* parent);

    const QueueItemSettingsVM& vm() const { return vm_; }
    bool hasItem() const { return vm_.item() != nullptr; }
    QString title() const;
    QString artist() const;
    QString coverUrl() const;
    QString httpBase() const { return httpBase_; }
    bool hasSwap() const { return !vm_.swapLabel().empty(); }
    QString swapLabel() const { return QString::fromStdString(vm_.swapLabel()); }
    bool fadeCustom() const { return vm_.fadeCustom(); }
    QString fadeExplanation() const { return QString::fromStdString(vm_.fadeExplanation()); }
    double fadeStartValue() const;
    QString fadeStartText() const;
    bool fadeStartOverridden() const { return vm_.fadeStartOverridden(); }
    double fadeDurationValue() const;
    QString fadeDurationText() const;
    QString fadeDurationLabel() const { return QString::fromStdString(vm_.fadeDurationLabel()); }
    bool fadeDurationOverridden() const { return vm_.fadeDurationOverridden(); }
    double speedValue() const { return vm_.speedSliderValue(); }
    QString speedText() const { return QString::fromStdString(vm_.speedText()); }
    bool speedCustom() const { return vm_.speedCustom(); }
    bool speedEnabled() const { return vm_.speedEnabled(); }
    QString speedExplanation() const { return QString::fromStdString(vm_.speedExplanation()); }
    bool hasTargetBpm() const { return vm_.targetBpm().has_value(); }
    int targetBpm() const { return static_cast<int>(vm_.targetBpm().value_or(0)); }
    QString sourceCaveat() const { return QString::fromStdString(vm_.sourceCaveat()); }

    Q_INVOKABLE void slideFadeStart(double seconds);
    Q_INVOKABLE void endFadeStart(double seconds);
    Q_INVOKABLE void resetFadeStart();
    Q_INVOKABLE void slideFadeDuration(double seconds);
    Q_INVOKABLE void endFadeDuration(double seconds);
    Q_INVOKABLE void resetFadeDuration();
    Q_INVOKABLE void slideSpeed(double multiplier);
    Q_INVOKABLE void endSpeed(double multiplier);
    Q_INVOKABLE void resetSpeed();
    Q_INVOKABLE void bumpBpm(int delta);
    Q_INVOKABLE void swapSong();

Q_SIGNALS:
    void changed();

private:
    void onRoom();
    QString goneLine() const override;
    bool away_ = false;

    WatchedRoom room_;
    QueueItemSettingsVM vm_;
    QString httpBase_;
    // The song's title as last shown, for the line that says it went.
    QString shownTitle_;
};

class FadeDialogModel final : public QueueDialogRoute {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by QueueDialogsFactory")
    Q_PROPERTY(double startValue READ startValue NOTIFY changed)
    Q_PROPERTY(QString startText READ startText NOTIFY changed)
    Q_PROPERTY(double durationValue READ durationValue NOTIFY changed)
    Q_PROPERTY(QString durationText READ durationText NOTIFY changed)
    Q_PROPERTY(QString durationLabel READ durationLabel NOTIFY changed)
    Q_PROPERTY(bool showEnableNote READ showEnableNote NOTIFY changed)

public:
    // Opened on the room as it stands; "Save" reads it again.
    FadeDialogModel(WatchedRoom room, QueueCommands& commands, RouteStack* routes, QObject* parent);

    double startValue() const { return static_cast<double>(vm_.startMs()) / 1000.0; }
    QString startText() const;
    double durationValue() const { return static_cast<double>(vm_.durationMs()) / 1000.0; }
    QString durationText() const;
    QString durationLabel() const { return QString::fromStdString(vm_.durationLabel()); }
    bool showEnableNote() const { return vm_.showEnableNote(); }

    Q_INVOKABLE void setStart(double seconds);
    Q_INVOKABLE void setDuration(double seconds);
    Q_INVOKABLE void save();

Q_SIGNALS:
    void changed();

private:
    WatchedRoom room_;
    FadeDialogVM vm_;
};

// The filler pickers' sources: the user's own library and playlists.
struct FillerSources {
    LibrarySource* library = nullptr;
    PlaylistSource* playlists = nullptr;
    FillerLibrary snapshot() const;
};

class SpacerDialogModel final : public QueueDialogRoute {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by QueueDialogsFactory")
    Q_PROPERTY(double lengthValue READ lengthValue NOTIFY changed)
    Q_PROPERTY(QString lengthText READ lengthText NOTIFY changed)
    Q_PROPERTY(bool hasFiller READ hasFiller NOTIFY changed)
    Q_PROPERTY(QString fillerIcon READ fillerIcon NOTIFY changed)
    Q_PROPERTY(QString fillerTitle READ fillerTitle NOTIFY changed)
    Q_PROPERTY(QString fillerDetail READ fillerDetail NOTIFY changed)
    Q_PROPERTY(bool folderFiller READ folderFiller NOTIFY changed)
    Q_PROPERTY(bool sameSong READ sameSong NOTIFY changed)
    Q_PROPERTY(double volumeValue READ volumeValue NOTIFY changed)
    Q_PROPERTY(QString volumeText READ volumeText NOTIFY changed)
    Q_PROPERTY(QString pickButtonLabel READ pickButtonLabel NOTIFY changed)

public:
    // Opened on the room as it stands; "Save" reads it again.
    SpacerDialogModel(WatchedRoom room, QueueCommands& commands, FillerSources sources, RouteStack* routes,
                      QObject* parent);

    const SpacerDialogVM& vm() const { return vm_; }
    double lengthValue() const { return static_cast<double>(vm_.lengthMs()) / 1000.0; }
    QString lengthText() const;
    bool hasFiller() const { return vm_.hasFiller(); }
    QString fillerIcon() const { return fillerSummary(vm_.filler()).icon; }
    QString fillerTitle() const { return fillerSummary(vm_.filler()).title; }
    QString fillerDetail() const { return fillerSummary(vm_.filler()).detail; }
    bool folderFiller() const { return vm_.filler().isFolder(); }
    bool sameSong() const;
    double volumeValue() const { return static_cast<double>(vm_.volumePercent()); }
    QString volumeText() const { return QString::number(vm_.volumePercent()) + QStringLiteral("%"); }
    QString pickButtonLabel() const { return QString::fromStdString(vm_.pickButtonLabel()); }

    Q_INVOKABLE void setLength(double seconds);
    Q_INVOKABLE void setVolume(double percent);
    Q_INVOKABLE void setSameSong(bool sameSong);
    // Opens the filler picker over `host`'s window; a dismissed picker
    // changes nothing.
    Q_INVOKABLE void pickFiller(QQuickItem* host);
    // The picker's answer, as pickFiller applies it.
    void applyPick(std::optional<FillerPick> pick);
    Q_INVOKABLE void clearFiller();
    Q_INVOKABLE void save();

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> runPicker(QPointer<QQuickItem> host);

    WatchedRoom room_;
    SpacerDialogVM vm_;
    FillerSources sources_;
};

class BreakSettingsModel final : public QueueDialogRoute {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by QueueDialogsFactory")
    // 0 silent, 1 filler, 2 clap.
    Q_PROPERTY(int mode READ mode NOTIFY changed)
    Q_PROPERTY(QString modeDescription READ modeDescription NOTIFY changed)
    Q_PROPERTY(QString lengthLabel READ lengthLabel NOTIFY changed)
    Q_PROPERTY(double lengthValue READ lengthValue NOTIFY changed)
    Q_PROPERTY(QString lengthText READ lengthText NOTIFY changed)
    Q_PROPERTY(bool customFiller READ customFiller NOTIFY changed)
    Q_PROPERTY(QString fillerNote READ fillerNote NOTIFY changed)
    Q_PROPERTY(QString fillerIcon READ fillerIcon NOTIFY changed)
    Q_PROPERTY(QString fillerTitle READ fillerTitle NOTIFY changed)
    Q_PROPERTY(QString fillerDetail READ fillerDetail NOTIFY changed)
    Q_PROPERTY(bool folderFiller READ folderFiller NOTIFY changed)
    Q_PROPERTY(bool sameSong READ sameSong NOTIFY changed)
    Q_PROPERTY(bool customVolume READ customVolume NOTIFY changed)
    Q_PROPERTY(QString volumeLabel READ volumeLabel NOTIFY changed)
    Q_PROPERTY(double volumeValue READ volumeValue NOTIFY changed)
    Q_PROPERTY(QString volumeText READ volumeText NOTIFY changed)
    Q_PROPERTY(QString useRoomVolumeLabel READ useRoomVolumeLabel NOTIFY changed)
    Q_PROPERTY(QString pickButtonLabel READ pickButtonLabel NOTIFY changed)
    Q_PROPERTY(int beeps READ beeps NOTIFY changed)
    Q_PROPERTY(QString beepsText READ beepsText NOTIFY changed)
    Q_PROPERTY(bool canFewer READ canFewer NOTIFY changed)
    Q_PROPERTY(bool canMore READ canMore NOTIFY changed)

public:
    BreakSettingsModel(WatchedRoom room, QueueCommands& commands, const protocol::QueueItem& item,
                       FillerSources sources, RouteStack* routes, QObject* parent);

    const BreakSettingsVM& vm() const { return vm_; }
    int mode() const { return static_cast<int>(vm_.mode()); }
    QString modeDescription() const;
    QString lengthLabel() const { return QString::fromStdString(vm_.lengthLabel()); }
    double lengthValue() const { return static_cast<double>(vm_.lengthMs()) / 1000.0; }
    QString lengthText() const { return QString::fromStdString(vm_.lengthText()); }
    bool customFiller() const { return vm_.customFiller(); }
    QString fillerNote() const;
    QString fillerIcon() const { return fillerSummary(vm_.filler()).icon; }
    QString fillerTitle() const { return fillerSummary(vm_.filler()).title; }
    QString fillerDetail() const { return fillerSummary(vm_.filler()).detail; }
    bool folderFiller() const { return vm_.filler().isFolder(); }
    bool sameSong() const;
    bool customVolume() const { return vm_.customVolume(); }
    QString volumeLabel() const;
    double volumeValue() const { return static_cast<double>(vm_.shownVolume()); }
    QString volumeText() const { return QString::number(vm_.shownVolume()) + QStringLiteral("%"); }
    QString useRoomVolumeLabel() const { return QString::fromStdString(vm_.useRoomVolumeLabel()); }
    QString pickButtonLabel() const;
    int beeps() const { return static_cast<int>(vm_.beeps()); }
    QString beepsText() const { return QString::fromStdString(vm_.beepsText()); }
    bool canFewer() const { return vm_.canFewer(); }
    bool canMore() const { return vm_.canMore(); }

    Q_INVOKABLE void setMode(int mode);
    Q_INVOKABLE void setLength(double seconds);
    Q_INVOKABLE void setVolume(double percent);
    Q_INVOKABLE void useRoomVolume();
    Q_INVOKABLE void setSameSong(bool sameSong);
    Q_INVOKABLE void pickFiller(QQuickItem* host);
    void applyPick(std::optional<FillerPick> pick);
    Q_INVOKABLE void useRoomFiller();
    Q_INVOKABLE void fewer();
    Q_INVOKABLE void more();
    Q_INVOKABLE void save();

Q_SIGNALS:
    void changed();

private:
    void onRoom();
    QString goneLine() const override;
    QCoro::Task<> runPicker(QPointer<QQuickItem> host);

    WatchedRoom room_;
    BreakSettingsVM vm_;
    FillerSources sources_;
};

class RoundSheetModel final : public QueueDialogRoute {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by QueueDialogsFactory")
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(bool hasTracks READ hasTracks NOTIFY changed)
    Q_PROPERTY(bool hasBreaks READ hasBreaks NOTIFY changed)
    Q_PROPERTY(QString musicLabel READ musicLabel NOTIFY changed)
    Q_PROPERTY(double musicValue READ musicValue NOTIFY changed)
    Q_PROPERTY(QString musicText READ musicText NOTIFY changed)
    Q_PROPERTY(QString breakLabel READ breakLabel NOTIFY changed)
    Q_PROPERTY(double breakValue READ breakValue NOTIFY changed)
    Q_PROPERTY(QString breakText READ breakText NOTIFY changed)

public:
    RoundSheetModel(WatchedRoom room, QueueCommands& commands, RouteStack* routes, QString roundId,
                    QObject* parent);

    const RoundSheetVM& vm() const { return vm_; }
    QString title() const { return QString::fromStdString(vm_.title()); }
    QString subtitle() const { return QString::fromStdString(vm_.subtitle()); }
    bool hasTracks() const { return vm_.hasTracks(); }
    bool hasBreaks() const { return vm_.hasBreaks(); }
    QString musicLabel() const { return QString::fromStdString(vm_.musicLabel()); }
    double musicValue() const { return static_cast<double>(vm_.musicMs()) / 1000.0; }
    QString musicText() const;
    QString breakLabel() const { return QString::fromStdString(vm_.breakLabel()); }
    double breakValue() const { return static_cast<double>(vm_.breakMs()) / 1000.0; }
    QString breakText() const;

    Q_INVOKABLE void slideMusic(double seconds);
    Q_INVOKABLE void endMusic(double seconds);
    Q_INVOKABLE void slideBreak(double seconds);
    Q_INVOKABLE void endBreak(double seconds);

Q_SIGNALS:
    void changed();

private:
    void onRoom();
    QString goneLine() const override;

    WatchedRoom room_;
    RoundSheetVM vm_;
};

class SocialSheetModel final : public QueueDialogRoute {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by QueueDialogsFactory")
    Q_PROPERTY(QString title READ title CONSTANT)

public:
    SocialSheetModel(WatchedRoom room, QueueCommands& commands, QString socialId, QString title,
                     RouteStack* routes, QObject* parent);
    QString title() const { return title_; }

    // Each sends "social_stop" and closes the sheet. The command names no
    // social: once the social the sheet opened on has stopped (on another
    // device), it would stop whatever runs now, so it sends nothing.
    Q_INVOKABLE void stopMixing();
    Q_INVOKABLE void stopAndClearUpcoming();

private:
    void onRoom();
    bool stillRunning() const;
    void stop(bool removeUpcoming);

    WatchedRoom room_;
    QueueCommands& commands_;
    std::string socialId_;
    QString title_;
    bool runningAtOpen_ = false;
};

// "Clear the queue?": the count when it was asked, and the yes.
class ClearQueueModel final : public QueueDialogRoute {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by QueueDialogsFactory")
    Q_PROPERTY(QString message READ message CONSTANT)

public:
    ClearQueueModel(WatchedRoom room, QueueCommands& commands, RouteStack* routes, QObject* parent);
    QString message() const { return message_; }

    // Clears the queue (a queue emptied meanwhile sends nothing) and closes.
    Q_INVOKABLE void clear();

private:
    WatchedRoom room_;
    QueueCommands& commands_;
    QString message_;
};

// Makes the sheets and dialogs of every queue panel; each panel's
// controller hands it to the panel's dialog host.
class QueueDialogsFactory final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by start-up")
    Q_PROPERTY(korvanta::RouteStack* routes READ routes CONSTANT)

public:
    struct Inputs {
        WatchedRoom room;
        Watched<QString> httpBase;  // the REST base covers load from
        FillerSources fillers;      // the add-song and filler pickers
        // Whether an absent room is joined again (a dropped connection
        // rejoins it); none: it always is.
        std::function<bool()> rejoining;
        // Where a sheet says its subject was taken away while it was open;
        // none: it closes without a word.
        std::function<void(const QString&)> tellGone = {};
    };

    // `routes` none: sheets close without the top-route check.
    QueueDialogsFactory(Inputs inputs, QueueCommands& commands, RouteStack* routes,
                        QObject* parent = nullptr);

    RouteStack* routes() const { return routes_; }
    // The window's dialog host, which opens every sheet and dialog below;
    // its kinds are added here.
    void setDialogs(DialogHost* dialogs);

    // Each opens its sheet or dialog through the dialog host with a model
    // that the popup owns, and returns the popup's route. The popup is kept
    // with its model, not with `over`: it outlives a panel rebuilt while it
    // is open (a resize across a layout's width, the room view replaced
    // through a reconnect) and goes when it closes. The break
    // settings open only for a break of the room, the room's dialogs only
    // in a room, the question only for a queue with songs: null otherwise.
    Q_INVOKABLE QObject* openItemSettings(const QString& itemId, QQuickItem* over);
    Q_INVOKABLE QObject* openBreakSettings(const QString& itemId, QQuickItem* over);
    Q_INVOKABLE QObject* openFadeDialog(QQuickItem* over);
    Q_INVOKABLE QObject* openSpacerDialog(QQuickItem* over);
    // A group header's settings: a round's lengths, a social's options.
    Q_INVOKABLE QObject* openGroupSettings(const QString& kind, const QString& groupId, QQuickItem* over);
    Q_INVOKABLE QObject* openClearQueue(QQuickItem* over);
    // A menu of the toolbar's (`toolbar` is its model), under `corner` in
    // the window; it goes with the button that asked.
    Q_INVOKABLE QObject* openPlayTypeMenu(QObject* toolbar, QQuickItem* over, QPointF corner);
    Q_INVOKABLE QObject* openBreakMenu(QObject* toolbar, QQuickItem* over, QQuickItem* dialogs,
                                       QPointF corner);
    // The add-song flow: the library source picker over `host`'s window,
    // then the pick queued while `host` is still there.
    Q_INVOKABLE void addSong(QQuickItem* host);

    // The models on their own, owned by `owner` (the caller's, when none).
    // The break settings are made only for a break of the room, the room's
    // dialogs only in a room: null otherwise.
    QueueItemSettingsModel* itemSettings(const QString& itemId, QObject* owner);
    BreakSettingsModel* breakSettings(const QString& itemId, QObject* owner);
    FadeDialogModel* fadeDialog(QObject* owner);
    SpacerDialogModel* spacerDialog(QObject* owner);
    RoundSheetModel* roundSheet(const QString& roundId, QObject* owner);
    SocialSheetModel* socialSheet(const QString& socialId, QObject* owner);

Q_SIGNALS:
    // The room is gone and is not joined again: its popups close.
    void roomGone();

private:
    // Closes the model's popup when the room goes for good.
    template <typename Model>
    Model* closingWithTheRoom(Model* model);
    QCoro::Task<> runAddSong(QPointer<QQuickItem> host);
    QObject* openThrough(const char* kind, QQuickItem* over, const QVariantMap& args);
    // The break of the room with this id, if there is one.
    std::optional<protocol::QueueItem> breakItem(const QString& itemId) const;
    QString socialTitle(const QString& socialId) const;

    Inputs in_;
    QueueCommands& commands_;
    QPointer<RouteStack> routes_;
    QPointer<DialogHost> dialogs_;
};

}  // namespace korvanta::queue
