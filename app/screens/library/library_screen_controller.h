#pragma once

// One library screen: it composes the screen's concerns (the open folder
// and the search, the selection, the layout and zoom, the source tabs, each
// a sub-controller of its own) with the busy flag, the error banner, the
// body's rows, and every action of the toolbar, the menus and the selection
// bar as a flow that awaits its dialogs and requests. A flow checks after
// each await that the screen still lives; the screen's controls only call
// in here or into its sub-controllers.

#include "core/async_value.h"
#include "core/watched.h"
#include "fly_to_queue.h"
#include "library_body_model.h"
#include "library_commands.h"
#include "library_drag_controller.h"
#include "library_import_flow.h"
#include "library_layout.h"
#include "library_menu_model.h"
#include "library_menu_seam.h"
#include "library_navigation.h"
#include "library_playlist_panes.h"
#include "library_rail_model.h"
#include "library_selection.h"
#include "library_source_tabs.h"
#include "library_sources_model.h"
#include "library_tabs.h"
#include "library_toolbar_model.h"
#include "library_upload_flow.h"
#include "library_view_cache.h"
#include "library_viewed_status.h"
#include "protocol/room.h"
#include "services/api/library_api.h"
#include "services/library/viewed_library.h"
#include "state/preferences.h"
#include "ws/room_commands.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace korvanta {
class QueuePanelAnchor;
class LibraryAvatarDropRegistry;
class LibraryNotifier;
class LibrarySearchFocusSignal;
}  // namespace korvanta

namespace korvanta::library {

class LibraryDialogHost;
class LibraryDragFlows;
class LibraryItemFlows;

struct LibraryScreenInputs {
    Watched<AsyncValue<std::optional<ViewedLibraryState>>> viewed;
    Watched<std::shared_ptr<const protocol::Room>> room;
    // The signed-in user; empty while signed out.
    Watched<QString> userId;
    // One's own library, whatever is shown: erasing counts it.
    Watched<std::shared_ptr<const protocol::Library>> ownLibrary;
    // The library client for the library shown (a member's carries the
    // owner and the room); nothing while signed out.
    std::function<std::optional<LibraryApi>()> api;
    // Where relative cover addresses resolve; none: covers stay blank.
    Watched<QString> httpBase;
    // The source tabs' facts: the viewed owner's saved playlists (empty
    // while they load or failed), whether the server offers Apple Music,
    // whether one's own Apple Music account is linked, and the viewed
    // owner's Apple Music playlists.
    Watched<std::vector<protocol::Playlist>> playlists;
    Watched<bool> appleMusicConfigured;
    Watched<bool> appleMusicLinked;
    // The stored tile size (none: the default) and row density (nothing:
    // the width decides); changed only through the library's verbs.
    Watched<double> tileSize;
    Watched<std::optional<LibraryRowDensity>> density;
    // Whose library the user asked for: nothing for one's own; unread:
    // whichever the viewed library is.
    Watched<std::optional<QString>> viewedOwner;
    // A link handed over from outside the screen, to import once it is up;
    // unread: none arrives.
    Watched<std::optional<QString>> pendingImport;
    // The playlist tabs' lists as they load, and "New playlist"'s client.
    PlaylistPaneInputs playlistPanes;
    // Opens the player page where the user signs in to Apple Music.
    std::function<void()> openAppleMusicPlayer;
};

struct LibraryScreenTools {
    // The room's requests; the adds answer whether they went out.
    RoomCommands& commands;
    LibraryDialogs& dialogs;
    LibraryFeedback& feedback;
    // Whose library to show, the narrow search, the screen being up, the
    // hidden Apple Music playlists, a handed-over link taken and the folder
    // a link's import went to, told to the app; none: the screen keeps them
    // to itself (the rail only shows, no link is taken or folder kept).
    LibraryViewCommands* view = nullptr;
    // The app's Ctrl+K: a request for the search field's focus, kept a
    // moment for a screen still being made; none: never asked.
    LibrarySearchFocusSignal* searchFocus = nullptr;
    // Paces the wheel zoom and times the tap tempo; none: no wheel or pinch
    // zoom.
    Clock* clock = nullptr;
    // Where a queued folder's cover flies to; none: it does not fly.
    QueuePanelAnchor* queuePanel = nullptr;
    // Link imports: the news of a new library client (a waiting link goes
    // once one exists); none: only the link's changes and the screen's
    // mount retry it.
    Notifier* apiChanges = nullptr;
    // The import's sheets; none: the dialogs' own, when they offer them.
    ImportDialogs* importDialogs = nullptr;
    // Where an opened playlist's view gets its model (the playlist views'
    // source); none: playlists do not open.
    QObject* playlistViews = nullptr;
    // The shared upload queue that drops and picks fill; none: no uploads.
    UploadQueueController* uploads = nullptr;
    // What carries a drop or an import on once the user let go; lives with
    // the session. None: the screen's own.
    LibraryUploadWork* uploadWork = nullptr;
    // The file and folder dialogs; none: the view's own.
    FilePicker* picker = nullptr;
    // The avatars a drag can drop on, shared with the room's member rail.
    LibraryAvatarDropRegistry* avatarDrops = nullptr;
    // Sharing a folder and adding a track to a playlist; none: those
    // entries do nothing.
    LibraryMenuDialogs* menuDialogs = nullptr;
    // The library's verbs; none: the screen's own over the inputs' client.
    LibraryCommands* libraryCommands = nullptr;
};

class LibraryScreenController final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A library screen's controller is made for the screen that shows it")
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    // What the busy pill says beside its spinner; empty: the spinner alone.
    Q_PROPERTY(QString busyLabel READ busyLabel NOTIFY busyChanged)
    // Importing links, and the folders kept in sync with Spotify.
    Q_PROPERTY(korvanta::library::LibraryImportFlow* importFlow READ importFlow CONSTANT)
    Q_PROPERTY(korvanta::library::LibrarySyncFlow* syncFlow READ syncFlow CONSTANT)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorChanged)
    // The open folder and the search; the selection; the body's layout,
    // the rail's place and the tile zoom.
    Q_PROPERTY(korvanta::library::LibraryNavigation* navigation READ navigation CONSTANT)
    Q_PROPERTY(korvanta::library::LibrarySelection* selection READ selection CONSTANT)
    Q_PROPERTY(korvanta::library::LibraryLayout* layout READ layout CONSTANT)
    // The selection bar's bulk buttons: "Add" in a room, "Move" and
    // "Delete" with write access.
    Q_PROPERTY(bool bulkAddOffered READ inRoom NOTIFY libraryChanged)
    Q_PROPERTY(bool bulkWriteOffered READ canWrite NOTIFY libraryChanged)
    Q_PROPERTY(bool canWrite READ canWrite NOTIFY libraryChanged)
    // One's own library shown: link imports, syncs, the whole library's
    // re-analysis and erasing name no owner, so only here are they offered.
    Q_PROPERTY(bool ownLibraryShown READ isOwn NOTIFY libraryChanged)
    Q_PROPERTY(bool inRoom READ inRoom NOTIFY libraryChanged)
    Q_PROPERTY(LibraryBodyModel* body READ body CONSTANT)
    Q_PROPERTY(LibraryToolbarModel* toolbar READ toolbar CONSTANT)
    // Whether track rows and folder rows carry their actions button.
    Q_PROPERTY(bool trackActionsOffered READ trackActionsOffered NOTIFY actionsOfferedChanged)
    Q_PROPERTY(bool folderActionsOffered READ folderActionsOffered NOTIFY actionsOfferedChanged)
    // Track rows carry the "Add to playlist" mark (in a room, not selecting).
    Q_PROPERTY(bool trackPlaylistMarkShown READ trackPlaylistMarkShown NOTIFY actionsOfferedChanged)
    // A hovered track tile says that a tap adds it (in a room, not selecting).
    Q_PROPERTY(bool trackPlayOverlayShown READ trackPlayOverlayShown NOTIFY actionsOfferedChanged)
    // A track row or tile shows its selection mark while selecting, its
    // drag handle otherwise.
    Q_PROPERTY(bool trackSelectionMarkShown READ trackSelectionMarkShown NOTIFY actionsOfferedChanged)
    Q_PROPERTY(bool trackDragHandleShown READ trackDragHandleShown NOTIFY actionsOfferedChanged)
    // A tap on a found track adds it (in a room); otherwise it opens the
    // track's folder, and the hit's mark says which.
    Q_PROPERTY(bool foundTrackTapAdds READ inRoom NOTIFY libraryChanged)
    // Under the body: in a room with songs, "Random song" (with "from
    // <folder>" inside a folder); outside a room, the notice that queueing
    // needs one.
    Q_PROPERTY(bool randomSongOffered READ randomSongOffered NOTIFY libraryChanged)
    Q_PROPERTY(QString randomSongDetail READ randomSongDetail NOTIFY folderChanged)
    // The item menu being opened.
    Q_PROPERTY(LibraryMenuModel* menu READ menu CONSTANT)
    // The members whose libraries can be shown; empty: no rail.
    Q_PROPERTY(LibraryRailModel* rail READ rail CONSTANT)
    Q_PROPERTY(QString httpBase READ httpBase NOTIFY httpBaseChanged)
    // The source tabs: their tiles, the one shown and its rows.
    Q_PROPERTY(korvanta::library::LibrarySourceTabs* sources READ sources CONSTANT)
    // The playlist tabs: what is open in place of their lists, and the
    // Apple Music list's state.
    Q_PROPERTY(LibraryPlaylistPanes* playlistPanes READ playlistPanes CONSTANT)
    // What shows in place of the whole screen while there is no library.
    Q_PROPERTY(LibraryViewedStatus* viewedStatus READ viewedStatus CONSTANT)
    // The screen's dialog host, which the screen tells where it shows;
    // none: its dialogs are answered elsewhere.
    Q_PROPERTY(korvanta::library::LibraryDialogHost* dialogHost READ dialogHost CONSTANT)
    // Queued folders' covers on their way to the queue panel.
    Q_PROPERTY(LibraryFlights* flights READ flights CONSTANT)
    // Files dropped from the desktop or picked from disk, and the upload chip.
    Q_PROPERTY(korvanta::library::LibraryUploadFlow* uploads READ uploads CONSTANT)
    // The in-library drag: its targets, highlights and end.
    Q_PROPERTY(korvanta::library::LibraryDragController* drag READ drag CONSTANT)

public:
    LibraryScreenController(LibraryScreenInputs inputs, LibraryScreenTools tools, QObject* parent = nullptr);
    ~LibraryScreenController() override;

    // After a view's first frame: counts the screen as mounted, and takes
    // a search-focus request made before the view existed.
    Q_INVOKABLE void attach();
    // A view that attached goes; with the last one the screen is no longer
    // mounted (the controller may outlive its views: the room keeps it).
    Q_INVOKABLE void detach();

    bool busy() const { return busy_; }
    QString busyLabel() const { return busyLabel_; }
    LibraryImportFlow* importFlow() const { return import_; }
    LibrarySyncFlow* syncFlow() const { return sync_; }
    QString errorMessage() const { return error_.value_or(QString()); }
    Q_INVOKABLE void dismissError();
    LibraryNavigation* navigation() { return &navigation_; }
    LibrarySelection* selection() { return &selection_; }
    LibraryLayout* layout() { return &layout_; }
    bool canWrite() const;
    bool isOwn() const;
    bool inRoom() const;
    LibraryBodyModel* body() { return &body_; }
    // The library shown, as adopted by the view cache.
    std::shared_ptr<const protocol::Library> shownLibrary() const { return cache_.library(); }

    LibraryToolbarModel* toolbar() { return &toolbar_; }
    LibraryRailModel* rail() { return &rail_; }
    QString httpBase() const { return in_.httpBase(); }
    LibrarySourceTabs* sources() { return &sources_; }
    LibraryPlaylistPanes* playlistPanes() { return &panes_; }
    LibraryViewedStatus* viewedStatus() { return &viewedStatus_; }
    LibraryDialogHost* dialogHost() const;
    LibraryUploadFlow* uploads() { return uploads_.get(); }
    LibraryDragController* drag() { return &drag_; }
    LibraryDragFlows& dragFlows() { return *dragFlows_; }
    // The item a drag just moved away, kept out of the open folder's rows.
    const std::optional<std::string>& hiddenMovedId() const { return bodyInputs_.hiddenId; }
    LibraryMenuModel* menu() { return &menu_; }
    LibraryFlights* flights() { return &flights_; }
    bool randomSongOffered() const;
    QString randomSongDetail() const;
    Q_INVOKABLE void addRandomSong() { addRandomFromCurrentFolder(); }
    bool trackActionsOffered() const;
    bool trackPlaylistMarkShown() const;
    bool trackPlayOverlayShown() const;
    bool trackSelectionMarkShown() const;
    bool trackDragHandleShown() const;
    bool folderActionsOffered() const;
    // Fills the menu with a track's or a folder's entries before it opens.
    Q_INVOKABLE void prepareTrackMenu(const QString& trackId);
    Q_INVOKABLE void prepareFolderMenu(const QString& folderId);
    // Runs the entry chosen in the prepared menu.
    Q_INVOKABLE void chooseMenuEntry(const QString& value);
    // A rail avatar's tap: that member's library (one's own for oneself),
    // from its root with nothing selected, loaded again even when it shows.
    Q_INVOKABLE void selectRailUser(const QString& userId);
    // What a toolbar button or menu item starts (its action id).
    Q_INVOKABLE void runToolbarAction(int actionId);
    // --- what the rows' taps start ---------------------------------------
    // A track row's tap: selects it in selection mode, else queues it.
    // True when an add went out (the row pops only then).
    Q_INVOKABLE bool tapTrack(const QString& trackId);

    // A track found: queued in a room (the search stays), else its folder
    // opens.
    Q_INVOKABLE void tapFoundTrack(const QString& trackId);

    // --- the selection bar ------------------------------------------------
    Q_INVOKABLE void addSelectedToQueue() { bulkAddToQueue(); }
    Q_INVOKABLE void moveSelected() { bulkMove(); }
    Q_INVOKABLE void deleteSelected() { bulkDelete(); }

    // --- flows; each ends when its work is done ---------------------------
    QCoro::Task<> addToQueue(std::string trackId);
    QCoro::Task<> addFolderToQueue(std::string folderId);
    QCoro::Task<> addRandomFromCurrentFolder();
    QCoro::Task<> bulkAddToQueue();
    QCoro::Task<> bulkDelete();
    QCoro::Task<> bulkMove();
    QCoro::Task<> createFolder();
    QCoro::Task<> renameTrack(std::string trackId);
    QCoro::Task<> renameFolder(std::string folderId);
    QCoro::Task<> moveTrack(std::string trackId);
    QCoro::Task<> moveFolder(std::string folderId);
    QCoro::Task<> deleteTrack(std::string trackId);
    QCoro::Task<> deleteFolder(std::string folderId);
    QCoro::Task<> correctTrackBpm(std::string trackId);
    QCoro::Task<> setTrackTargetBpm(std::string trackId);
    QCoro::Task<> setFolderTargetBpm(std::string folderId);
    QCoro::Task<> reanalyzeTrackBpm(std::string trackId);
    QCoro::Task<> reanalyzeFolderBpm(std::string folderId);
    QCoro::Task<> reanalyzeBpm();
    QCoro::Task<> eraseLibrary();
    QCoro::Task<> shareFolder(std::string folderId);
    QCoro::Task<> addToPlaylist(std::string trackId);

Q_SIGNALS:
    void busyChanged();
    void errorChanged();
    // The open folder changed (the navigation's own news, passed on).
    void folderChanged();
    void libraryChanged();
    void actionsOfferedChanged();
    void httpBaseChanged();
    // A folder was opened, or another owner's library came: the body shows
    // it from its top.
    void viewStarted();
    // A new failure is in the banner at the body's top: the body is brought
    // back to it, so a failure far down the list is not left out of sight.
    void errorShown();
    // A folder went to the queue: the view may fly its cover there.
    void folderQueued(const QString& folderId);

private:
    friend class LibraryDragFlows;
    friend class LibraryItemFlows;
    void setHiddenId(std::optional<std::string> id);
    void wireDrag();
    // One request (or one loop of them) on the library's verbs; it holds
    // the verbs it was given, so a loop ends even when the screen went.
    using Action = std::function<QCoro::Task<>(std::shared_ptr<LibraryCommands>)>;
    // Busy while the action runs; a failure lands in the banner as one
    // sentence. Never throws.
    QCoro::Task<> run(Action action);
    // The action with no screen: its failure said through `sink` only.
    static QCoro::Task<> runApart(std::shared_ptr<LibraryCommands> verbs, FailureSink sink, Action action);
    void setBusy(bool busy);
    void setError(std::optional<QString> error);
    void onViewedChanged();
    // Whose library the user chose, shown or still coming.
    QString wantedOwner() const;
    // The banner of a failed fetch again of the shown library, while shown.
    std::optional<QString> reloadError_;
    void refreshBody();
    const protocol::Track* trackById(const std::string& id) const;
    const protocol::Folder* folderById(const std::string& id) const;
    std::vector<protocol::Track> selectedTracks() const;
    bool requireRoom();
    // Sends one add; false (and the banner says why) when none went out.
    bool queueTrack(const std::string& trackId);
    // The owner of the library shown, for the library's verbs; nothing
    // while signed out, while nothing is shown, or for a member's library
    // outside the room it was shared in (nothing lands in one's own then).
    std::optional<LibraryOwner> shownOwner() const;
    std::optional<std::string> ownerIdForCommands() const;
    // A change sent to a member's library comes back with no push to this
    // device: that library is fetched again while it is still the one shown.
    void fetchMemberAgain(const std::optional<std::string>& member);
    // Sends one add per track; the ones sent, in order.
    std::vector<std::string> sendAdds(const std::vector<protocol::Track>& tracks);
    void undoAdds(std::set<std::string> before, std::vector<std::string> sentTrackIds);
    void reportAdds(const QString& text, std::set<std::string> before, std::vector<std::string> sent);
    std::set<std::string> queueItemIds() const;
    void focusSearch();
    void refreshToolbar();
    void refreshRail();

    LibraryScreenInputs in_;
    LibraryScreenTools tools_;
    // Before the sub-controllers: the layout zooms through them.
    std::shared_ptr<LibraryCommands> verbs_;
    LibrarySelection selection_;
    LibraryNavigation navigation_;
    LibraryLayout layout_;
    LibraryViewCache cache_;
    LibraryBodyModel body_;
    LibraryToolbarModel toolbar_;
    LibraryRailModel rail_;
    LibraryPlaylistPanes panes_;
    LibrarySourceTabs sources_;
    LibraryViewedStatus viewedStatus_;
    LibraryMenuModel menu_;
    LibraryFlights flights_;
    // The item the prepared menu is for.
    std::optional<std::string> menuTrack_;
    std::optional<std::string> menuFolder_;
    BodyInputs bodyInputs_;
    std::optional<ViewedLibraryState> viewed_;
    std::optional<QString> viewedOwner_;
    bool busy_ = false;
    QString busyLabel_;
    LibraryImportFlow* import_ = nullptr;
    LibrarySyncFlow* sync_ = nullptr;
    void makeImportFlows();
    std::optional<QString> error_;
    // The views that show the screen (attached and not yet gone).
    int views_ = 0;
    bool searchFocusFollowed_ = false;
    // A failure of what the user did, where the user is.
    void sayFailure(QString text);
    std::optional<bool> publishedSearchActive_;
    // Tells the app whether the narrow search is open (the now-playing bar
    // makes room for it), when that changed.
    void publishSearchActive();
    std::vector<protocol::Track> shownTracks();
    std::unique_ptr<LibraryUploadFlow> uploads_;
    LibraryDragController drag_;
    std::unique_ptr<LibraryDragFlows> dragFlows_;
    std::unique_ptr<LibraryItemFlows> items_;
};

}  // namespace korvanta::library
