#pragma once

// The two menu entries that hand over to a dialog of their own: sharing a
// folder of one's library, and adding a track to one of one's playlists.
// The screen awaits them through LibraryMenuDialogs; the library's dialog
// host shows them as these models.

#include "folder_share.h"
#include "library_dialog_host.h"
#include "library_menu_seam.h"
#include "protocol/library.h"
#include "services/library/library_commands.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>
#include <string>

namespace korvanta::library {

// "Share "<folder>"": the grant's level as the profile has it, changed with
// the segments and saved. The dialog stays open while the request runs and
// when it fails, with the level the user picked, so a failed save can be
// tried again or cancelled knowingly.
class LibraryFolderShareModel final : public LibraryDialogModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened by the library screen's dialog host")
    // Loading, failed or loaded (the profile).
    Q_PROPERTY(int state READ state NOTIFY changed)
    // "Error: …" once the profile could not be read.
    Q_PROPERTY(QString loadError READ loadError NOTIFY changed)
    // The chosen level (FolderShareLevel), -1 until there is one.
    Q_PROPERTY(int level READ level NOTIFY changed)
    Q_PROPERTY(QString hint READ hint NOTIFY changed)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    // Why the last save did not go through; empty: it did not fail.
    Q_PROPERTY(QString saveError READ saveError NOTIFY changed)

public:
    enum State { Loading, Failed, Loaded };
    Q_ENUM(State)

    // A save's failure after the dialog went is said through `late`.
    LibraryFolderShareModel(const protocol::Folder& folder, std::shared_ptr<LibraryCommands> verbs,
                            FailureSink late, RouteStack* routes, QObject* parent);

    int state() const { return state_; }
    QString loadError() const { return loadError_; }
    int level() const { return level_ ? static_cast<int>(*level_) : -1; }
    QString hint() const { return hint_; }
    bool canSave() const { return state_ == Loaded && level_ && !saving_; }
    bool saving() const { return saving_; }
    QString saveError() const { return saveError_; }
    bool saved() const { return saved_; }

    Q_INVOKABLE void choose(int level);
    // Sends the chosen level, also when it is the profile's already.
    Q_INVOKABLE void save();

Q_SIGNALS:
    void changed();

private:
    static QCoro::Task<> load(QPointer<LibraryFolderShareModel> self, std::shared_ptr<LibraryCommands> verbs);
    static QCoro::Task<> send(QPointer<LibraryFolderShareModel> self, std::shared_ptr<LibraryCommands> verbs,
                              QString folderId, FolderShareLevel level, FailureSink late, QString folderName);

    std::string folderId_;
    QString folderName_;
    FailureSink late_;
    std::shared_ptr<LibraryCommands> verbs_;
    State state_ = Loading;
    QString loadError_;
    std::optional<FolderShareLevel> level_;
    QString hint_;
    bool saving_ = false;
    QString saveError_;
    bool saved_ = false;
};

// The playlist picker for one track. The picker's view and its requests
// are the playlists' own; this holds the picker's place until it closes.
class LibraryAddToPlaylistModel final : public LibraryDialogModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened by the library screen's dialog host")
    Q_PROPERTY(QString trackId READ trackId CONSTANT)
    Q_PROPERTY(QString trackTitle READ trackTitle CONSTANT)
    // Where the picker gets its list and its dialogs.
    Q_PROPERTY(QObject* playlistViews READ playlistViews CONSTANT)
    // The playlists' requests of this library screen, made by the first
    // picker and kept by the screen's dialog host: a song added just before
    // the picker closes still reports how that went while the screen stays.
    Q_PROPERTY(QObject* playlistDialogs READ playlistDialogs NOTIFY playlistDialogsChanged)

public:
    LibraryAddToPlaylistModel(QString trackId, QString trackTitle, QObject* playlistViews, RouteStack* routes,
                              LibraryDialogHost* parent);
    QString trackId() const { return trackId_; }
    QString trackTitle() const { return trackTitle_; }
    QObject* playlistViews() const { return playlistViews_; }
    QObject* playlistDialogs();
    // The picker keeps its list, its requests and its track after the model
    // goes.
    QVariantMap popupArgs() override;

Q_SIGNALS:
    void playlistDialogsChanged();

private:
    QString trackId_;
    QString trackTitle_;
    QPointer<QObject> playlistViews_;
    QPointer<LibraryDialogHost> host_;
};

}  // namespace korvanta::library
