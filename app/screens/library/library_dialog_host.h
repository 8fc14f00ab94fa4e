#pragma once

// The library screen's dialogs as its views see them. The host answers the
// screen's questions by opening one model per dialog on the window's dialog
// host, which shows it; every gesture ends in one call on the model. Each
// open dialog holds its place on the window's route stack until it is
// answered or dismissed.

#include "bpm_dialogs.h"
#include "library_commands.h"
#include "library_import.h"
#include "library_menu_seam.h"
#include "ui/dialog_host.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <vector>

namespace korvanta {
class Clock;
class RouteStack;
}  // namespace korvanta

namespace korvanta::library {

class LibraryDialogModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened by the library screen's dialog host")
    // "confirm", "prompt", "correctBpm", "targetBpm" or "erase": which view
    // shows it.
    Q_PROPERTY(QString kind READ kind CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    // What its popup is made with besides the model, kept by the popup
    // after the model goes (a popup closing with its screen still draws).
    Q_PROPERTY(QVariantMap popupArgs READ popupArgs CONSTANT)

public:
    LibraryDialogModel(QString kind, QString title, RouteStack* routes, QObject* parent);
    virtual QVariantMap popupArgs() { return {}; }
    ~LibraryDialogModel() override;

    QString kind() const { return kind_; }
    QString title() const { return title_; }
    bool isFinished() const { return finished_; }
    // Closed without an answer (Cancel, Esc, the scrim).
    Q_INVOKABLE void dismiss() { finish(); }
    // Shown by the window's dialog host, whose route stands for it.
    void leaveRouteToHost();

Q_SIGNALS:
    void finished();
    // Answered or dismissed: the window's dialog host closes its popup.
    void closeRequested();

protected:
    void finish();

private:
    QString kind_;
    QString title_;
    QPointer<RouteStack> routes_;
    int routeId_ = 0;
    bool finished_ = false;
};

class LibraryConfirmModel final : public LibraryDialogModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened by the library screen's dialog host")
    Q_PROPERTY(QString message READ message CONSTANT)
    Q_PROPERTY(QString confirmLabel READ confirmLabel CONSTANT)
    Q_PROPERTY(bool destructive READ destructive CONSTANT)

public:
    LibraryConfirmModel(Confirmation confirmation, RouteStack* routes, QObject* parent);
    QString message() const { return confirmation_.message; }
    QString confirmLabel() const;
    bool destructive() const { return confirmation_.destructive; }
    bool confirmed() const { return confirmed_; }
    Q_INVOKABLE void confirm();

private:
    Confirmation confirmation_;
    bool confirmed_ = false;
};

class LibraryPromptModel final : public LibraryDialogModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened by the library screen's dialog host")
    Q_PROPERTY(QString submitLabel READ submitLabel CONSTANT)
    Q_PROPERTY(QString hint READ hint CONSTANT)
    Q_PROPERTY(QString initial READ initial CONSTANT)

public:
    LibraryPromptModel(QString title, QString submitLabel, QString hint, QString initial, RouteStack* routes,
                       QObject* parent);
    QString submitLabel() const { return submitLabel_; }
    QString hint() const { return hint_; }
    QString initial() const { return initial_; }
    const std::optional<QString>& answer() const { return answer_; }
    // The text with the blanks around it removed.
    Q_INVOKABLE void submit(const QString& text);

private:
    QString submitLabel_;
    QString hint_;
    QString initial_;
    std::optional<QString> answer_;
};

// "Correct BPM": a typed tempo or one tapped on the pad.
class LibraryCorrectBpmModel final : public LibraryDialogModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened by the library screen's dialog host")
    Q_PROPERTY(QString explanation READ explanation CONSTANT)
    Q_PROPERTY(bool offersUseDetected READ offersUseDetected CONSTANT)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
    Q_PROPERTY(QString padText READ padText NOTIFY changed)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)

public:
    LibraryCorrectBpmModel(const protocol::Track& track, Clock& clock, RouteStack* routes, QObject* parent);
    QString explanation() const { return model_.explanation(); }
    bool offersUseDetected() const { return model_.offersUseDetected(); }
    QString text() const { return model_.text(); }
    void setText(const QString& text);
    QString padText() const { return model_.padText(); }
    bool canSave() const { return model_.canSave(); }
    Q_INVOKABLE void tap();
    Q_INVOKABLE void save();
    Q_INVOKABLE void useDetected();
    const std::optional<std::optional<double>>& answer() const { return answer_; }

Q_SIGNALS:
    void changed();

private:
    CorrectBpmModel model_;
    Clock& clock_;
    std::optional<std::optional<double>> answer_;
};

// "Target BPM" of a track or of a folder: a slider with nudges.
class LibraryTargetBpmModel final : public LibraryDialogModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened by the library screen's dialog host")
    Q_PROPERTY(QString explanation READ explanation CONSTANT)
    Q_PROPERTY(bool offersClear READ offersClear CONSTANT)
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY changed)
    Q_PROPERTY(QString valueText READ valueText NOTIFY changed)
    Q_PROPERTY(double minimum READ minimum CONSTANT)
    Q_PROPERTY(double maximum READ maximum CONSTANT)

public:
    LibraryTargetBpmModel(TargetBpmModel model, RouteStack* routes, QObject* parent);
    QString explanation() const { return model_.explanation(); }
    bool offersClear() const { return model_.offersClear(); }
    double value() const { return model_.value(); }
    void setValue(double value);
    QString valueText() const { return model_.valueText(); }
    double minimum() const { return kMinTargetBpm; }
    double maximum() const { return kMaxTargetBpm; }
    Q_INVOKABLE void nudge(int delta);
    Q_INVOKABLE void save();
    Q_INVOKABLE void clear();
    const std::optional<std::optional<double>>& answer() const { return answer_; }

Q_SIGNALS:
    void changed();

private:
    TargetBpmModel model_;
    std::optional<std::optional<double>> answer_;
};

// Erasing the whole library: armed only by the typed word.
class LibraryEraseModel final : public LibraryDialogModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened by the library screen's dialog host")
    Q_PROPERTY(QString message READ message CONSTANT)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
    Q_PROPERTY(bool armed READ armed NOTIFY changed)

public:
    LibraryEraseModel(std::int64_t tracks, std::int64_t folders, RouteStack* routes, QObject* parent);
    QString message() const { return message_; }
    QString text() const { return text_; }
    void setText(const QString& text);
    bool armed() const;
    // Erases only while armed.
    Q_INVOKABLE void erase();
    bool confirmed() const { return confirmed_; }

Q_SIGNALS:
    void changed();

private:
    QString message_;
    QString text_;
    bool confirmed_ = false;
};

// The dialogs of one library screen. A dialog left open when the screen
// goes is never answered: the flow that asked ends with the screen.
class LibraryDialogHost final : public QObject,
                                public LibraryDialogs,
                                public ImportDialogs,
                                public LibraryMenuDialogs {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made with its library screen")
    // The item whose window shows the folder picker sheet; the screen sets
    // itself.
    Q_PROPERTY(QQuickItem* anchor READ anchor WRITE setAnchor NOTIFY anchorChanged)
    // A question of the screen's waits for its answer (a dialog or a
    // sheet open, wherever it shows).
    Q_PROPERTY(bool asking READ asking NOTIFY askingChanged)

public:
    LibraryDialogHost(Clock& clock, RouteStack* routes, QObject* parent = nullptr);
    ~LibraryDialogHost() override;

    // The newest question still waiting for its answer, whoever shows it.
    LibraryDialogModel* dialog() const;
    QQuickItem* anchor() const { return anchor_; }
    void setAnchor(QQuickItem* anchor);

    QCoro::Task<bool> confirm(Confirmation confirmation) override;
    QCoro::Task<std::optional<QString>> promptText(QString title, QString submitLabel, QString hint,
                                                   QString initial) override;
    // Kept by the owner of names (setNameKeeper), which lives with the
    // session: the room ending under the prompt leaves it open.
    NamePrompt* askOwnName(NamePrompt::Texts texts,
                           std::function<void(const QString& name)> answered) override;
    // What keeps the prompts of askOwnName; none: this host, with the screen.
    void setNameKeeper(QObject* keeper) { nameKeeper_ = keeper; }
    // Where a dialog's answer that comes after it went is said (the
    // session's feedback); none: not said.
    void setLateFailures(LibraryFeedback* feedback) { lateFailures_ = feedback; }
    QCoro::Task<std::optional<PickResult>> pickFolder(std::vector<protocol::Folder> folders) override;
    QCoro::Task<std::optional<PickResult>> pickFolderTree(std::vector<protocol::Folder> folders) override;
    QCoro::Task<std::optional<std::optional<double>>> correctBpm(protocol::Track track) override;
    QCoro::Task<std::optional<std::optional<double>>> trackTargetBpm(protocol::Track track) override;
    QCoro::Task<std::optional<std::optional<double>>> folderTargetBpm(protocol::Folder folder) override;
    QCoro::Task<bool> eraseLibrary(std::int64_t tracks, std::int64_t folders) override;
    std::function<void()> closerOfLast() override;
    // An import's questions (shown as the models of library_import_dialogs.h).
    QCoro::Task<std::optional<ImportTargetChoice>> chooseImportTarget(QueueTile queue) override;
    QCoro::Task<std::optional<PickResult>> pickImportFolder(std::vector<protocol::Folder> folders,
                                                            std::optional<std::string> initial) override;
    QCoro::Task<std::optional<bool>> chooseSpotifyImportMode() override;
    // The menus' own dialogs (shown as the models of library_menu_dialogs.h).
    QCoro::Task<bool> shareFolder(protocol::Folder folder, std::shared_ptr<LibraryCommands> verbs) override;
    QCoro::Task<> addToPlaylist(QString trackId, QString trackTitle) override;
    // Where the playlist picker gets its list and its dialogs; none: it
    // does not open.
    void setPlaylistViews(QObject* playlistViews) { playlistViews_ = playlistViews; }
    // The window's dialog host: the library's dialogs open there, out of
    // the screen's own context. Without one a question waits for its model
    // to be answered by whoever holds it (a test playing the view).
    void setKit(DialogHost* kit) { kit_ = kit; }
    DialogHost* kit() const { return kit_; }
    bool asking() const { return questions_ > 0; }
    // The library's kinds on the window's dialog host, once at start-up.
    static void addKinds(DialogHost& kit);

Q_SIGNALS:
    void anchorChanged();
    void askingChanged();

private:
    // Counts one question while it waits for its answer.
    class Question;
    void countQuestion(int delta);
    // Shows the dialog until it finishes; false when the host went first.
    QCoro::Task<bool> show(LibraryDialogModel* dialog);
    QCoro::Task<std::optional<std::optional<double>>> targetBpm(TargetBpmModel model);
    void release(LibraryDialogModel* dialog);

    Clock& clock_;
    QPointer<RouteStack> routes_;
    std::vector<QPointer<LibraryDialogModel>> open_;
    QPointer<LibraryDialogModel> last_;
    QPointer<QQuickItem> anchor_;
    QPointer<QObject> playlistViews_;
    QPointer<QObject> nameKeeper_;
    LibraryFeedback* lateFailures_ = nullptr;
    // The playlists' requests the pickers share (see LibraryAddToPlaylistModel).
    QPointer<QObject> playlistRequests_;
    QPointer<DialogHost> kit_;
    int questions_ = 0;
    friend class LibraryAddToPlaylistModel;
};

}  // namespace korvanta::library
