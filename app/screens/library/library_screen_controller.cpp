#include "library_screen_controller.h"
#include "library_text.h"

#include "core/embedded_name.h"
#include "core/logging.h"
#include "flat_folder_tree.h"
#include "library_dialog_host.h"
#include "library_drag_flows.h"
#include "library_item_flows.h"
#include "library_tabs.h"
#include "protocol/humanize_error.h"
#include "state/ui_signals.h"
#include "ui/request_answer.h"

#include <QDebug>

#include <algorithm>

#include <unordered_map>

namespace korvanta::library {

LibraryScreenController::LibraryScreenController(LibraryScreenInputs inputs, LibraryScreenTools tools,
                                                 QObject* parent)
    : QObject(parent),
      in_(std::move(inputs)),
      tools_(tools),
      verbs_(tools_.libraryCommands
                 // The app's verbs outlive every screen.
                 ? std::shared_ptr<LibraryCommands>(tools_.libraryCommands, [](LibraryCommands*) {})
                 : std::make_shared<ApiLibraryCommands>(in_.api)),
      selection_({[this] { return busy_; },
                  [this] {
                      std::vector<std::string> ids;
                      for (const auto* t : cache_.contents(navigation_.currentFolderId()).tracks)
                          ids.push_back((*t)->id);
                      return ids;
                  },
                  [this] { navigation_.clearSearch(); }},
                 this),
      navigation_(
          {[this] { return cache_.library(); }, [this] { return selection_.active(); },
           [this] { return layout_.narrow(); }, [this] { refreshBody(); }, [this] { publishSearchActive(); },
           [this](const std::string& folderId) { sync_->maybeSyncOnOpen(folderId); }},
          this),
      layout_({in_.tileSize, in_.density, in_.room, in_.userId}, verbs_, tools_.clock, this),
      body_(this),
      toolbar_(this),
      rail_(this),
      panes_(in_.playlistPanes, tools_.dialogs, tools_.feedback, tools_.view, tools_.playlistViews, this),
      sources_({in_.playlists, in_.appleMusicConfigured, in_.appleMusicLinked, in_.openAppleMusicPlayer,
                [this] { return cache_.library(); },
                [this]() -> std::optional<ShownMember> {
                    if (!viewed_ || viewed_->isOwn) return std::nullopt;
                    return ShownMember{viewed_->ownerId, viewed_->ownerName};
                }},
               panes_, navigation_, this),
      viewedStatus_(in_.viewed, in_.userId, in_.viewedOwner, tools_.view, this),
      menu_(this),
      flights_(tools.queuePanel, this),
      drag_(tools.clock, this),
      dragFlows_(std::make_unique<LibraryDragFlows>(*this)),
      items_(std::make_unique<LibraryItemFlows>(*this)) {
    body_.setClock(tools_.clock);
    LibraryUploadTools uploadTools;
    uploadTools.verbs = verbs_;
    uploadTools.owner = [this] { return shownOwner(); };
    uploadTools.userId = [this] { return in_.userId(); };
    uploadTools.server = [this] { return in_.httpBase(); };
    uploadTools.currentFolder = [this] { return navigation_.currentFolderId(); };
    uploadTools.shownTracks = [this] { return shownTracks(); };
    uploadTools.shownLibrary = [this] { return cache_.library(); };
    uploadTools.tileSize = [this] { return layout_.tileSize(); };
    uploadTools.showError = [this](QString text) { sayFailure(std::move(text)); };
    uploadTools.queue = tools_.uploads;
    uploadTools.clock = tools_.clock;
    uploadTools.feedback = &tools_.feedback;
    uploadTools.picker = tools_.picker;
    uploadTools.work = tools_.uploadWork;
    uploads_ = std::make_unique<LibraryUploadFlow>(std::move(uploadTools), this);
    connect(uploads_.get(), &LibraryUploadFlow::phantomChanged, this, &LibraryScreenController::refreshBody);
    wireDrag();
    connect(&selection_, &LibrarySelection::changed, this, &LibraryScreenController::refreshBody);
    connect(this, &LibraryScreenController::busyChanged, &selection_, &LibrarySelection::bulkChanged);
    // The narrow search folds away while selecting.
    connect(&selection_, &LibrarySelection::changed, this, [this] {
        publishSearchActive();
        Q_EMIT navigation_.searchChanged();
    });
    connect(this, &LibraryScreenController::libraryChanged, this,
            &LibraryScreenController::actionsOfferedChanged);
    connect(&selection_, &LibrarySelection::changed, this, &LibraryScreenController::actionsOfferedChanged);
    connect(&navigation_, &LibraryNavigation::folderChanged, this, &LibraryScreenController::folderChanged);
    connect(&navigation_, &LibraryNavigation::viewStarted, this, &LibraryScreenController::viewStarted);
    connect(&layout_, &LibraryLayout::widthChanged, this, [this](bool crossedBreakpoint) {
        // Every layout publishes; only a change reaches the app.
        publishSearchActive();
        if (crossedBreakpoint) Q_EMIT navigation_.searchChanged();
        refreshBody();
    });
    if (tools_.uploads) {
        // Uploads into a member's library come back with no push to this
        // device: once the queue has run dry that library is fetched again.
        connect(tools_.uploads, &Notifier::changed, this, [this, running = false]() mutable {
            const bool idle = tools_.uploads->state().idle();
            if (running && idle) fetchMemberAgain(ownerIdForCommands());
            running = !idle;
        });
    }
    connect(this, &LibraryScreenController::libraryChanged, this, &LibraryScreenController::refreshRail);
    if (in_.room.changes)
        connect(in_.room.changes, &Notifier::changed, this, &LibraryScreenController::refreshRail);
    for (auto change : {&LibraryScreenController::busyChanged, &LibraryScreenController::libraryChanged,
                        &LibraryScreenController::folderChanged}) {
        connect(this, change, this, &LibraryScreenController::refreshToolbar);
    }
    connect(&sources_, &LibrarySourceTabs::tabChanged, this, &LibraryScreenController::refreshToolbar);
    connect(&layout_, &LibraryLayout::layoutChanged, this, &LibraryScreenController::refreshToolbar);
    if (in_.viewed.changes) {
        connect(in_.viewed.changes, &Notifier::changed, this, &LibraryScreenController::onViewedChanged);
    }
    if (in_.room.changes) {
        // Only whether there is a room matters to the screen's state.
        connect(in_.room.changes, &Notifier::changed, this, [this, had = inRoom()]() mutable {
            if (inRoom() == had) return;
            had = inRoom();
            Q_EMIT libraryChanged();
        });
    }
    if (in_.httpBase.changes)
        connect(in_.httpBase.changes, &Notifier::changed, this, &LibraryScreenController::httpBaseChanged);
    connect(this, &LibraryScreenController::libraryChanged, &sources_, &LibrarySourceTabs::refresh);
    connect(this, &LibraryScreenController::libraryChanged, this, [this] { panes_.setOwnShown(isOwn()); });
    if (in_.viewedOwner.changes) {
        // An owner chosen elsewhere (the room view's rail, leaving the room)
        // closes what is open at once, before that owner's library comes.
        connect(in_.viewedOwner.changes, &Notifier::changed, this,
                [this, last = in_.viewedOwner()]() mutable {
                    if (in_.viewedOwner() == last) return;
                    last = in_.viewedOwner();
                    panes_.reset();
                });
    }
    makeImportFlows();
    onViewedChanged();
    sources_.refresh();
}

void LibraryScreenController::makeImportFlows() {
    LibraryFlowSeam seam{[this] { return busy_; },
                         [this](QString label) {
                             busyLabel_ = std::move(label);
                             setBusy(true);
                             setError(std::nullopt);
                             Q_EMIT busyChanged();
                         },
                         [this] {
                             busyLabel_.clear();
                             setBusy(false);
                             Q_EMIT busyChanged();
                         },
                         [this](QString text) { sayFailure(std::move(text)); }};
    LibraryImportInputs imports{verbs_,
                                tools_.apiChanges,
                                in_.room,
                                in_.userId,
                                in_.ownLibrary,
                                [this] { return navigation_.currentFolderId(); },
                                in_.pendingImport,
                                tools_.view};
    import_ = new LibraryImportFlow(
        std::move(imports), tools_.dialogs,
        tools_.importDialogs ? tools_.importDialogs : dynamic_cast<ImportDialogs*>(&tools_.dialogs),
        tools_.feedback, seam, this);
    sync_ = new LibrarySyncFlow(
        {verbs_, in_.ownLibrary, [this] { return cache_.library(); }, [this] { return isOwn(); }},
        tools_.clock, tools_.feedback, seam, this);
    connect(this, &LibraryScreenController::libraryChanged, sync_, &LibrarySyncFlow::refresh);
}

LibraryDialogHost* LibraryScreenController::dialogHost() const {
    return dynamic_cast<LibraryDialogHost*>(&tools_.dialogs);
}

LibraryScreenController::~LibraryScreenController() {
    if (views_ == 0 || !tools_.view) return;
    tools_.view->setSearchActive(false);
    tools_.view->setMounted(false);
}

void LibraryScreenController::attach() {
    // The room's music pane is rebuilt by each layout change: the new view
    // may come before the old one goes.
    if (views_++ > 0) return;
    if (tools_.view) tools_.view->setMounted(true);
    import_->setMounted(true);
    publishSearchActive();
    if (tools_.searchFocus) {
        if (!searchFocusFollowed_) {
            searchFocusFollowed_ = true;
            // Asked while no view shows the screen, the request waits for
            // the view that will.
            connect(tools_.searchFocus, &LibrarySearchFocusSignal::requested, this, [this] {
                if (views_ > 0) focusSearch();
            });
        }
        if (tools_.searchFocus->hasFreshRequest()) focusSearch();
    }
}

void LibraryScreenController::detach() {
    if (views_ == 0 || --views_ > 0) return;
    // Without a view no link is taken: it waits for the next one shown.
    import_->setActive(false);
    import_->setMounted(false);
    if (tools_.view) {
        tools_.view->setSearchActive(false);
        tools_.view->setMounted(false);
    }
    publishedSearchActive_.reset();
}

void LibraryScreenController::sayFailure(QString text) {
    // Said where the user acted while a view shows the screen; with none
    // (the room's body gone for a reconnect) once over the room now, never
    // kept for a view that comes later.
    if (views_ > 0) {
        setError(std::move(text));
    } else {
        tools_.feedback.report(text, AppToast::error);
    }
}

void LibraryScreenController::focusSearch() {
    // The field belongs to the library tab: asked from another tab, the
    // library tab shows first, or the typing would go to a hidden field.
    sources_.showLibrary();
    selection_.exit();
    navigation_.focusSearch();
}

// --- state ---------------------------------------------------------------

void LibraryScreenController::onViewedChanged() {
    const auto viewed = in_.viewed();
    std::optional<ViewedLibraryState> next;
    if (viewed.finished() && viewed.value && *viewed.value) next = **viewed.value;
    // While a library is fetched again it stays on screen; while another
    // owner's comes (asked again by each room push meanwhile), nothing is
    // shown or acted on: the last one would stand under the name of the
    // owner just chosen.
    std::optional<QString> coming;
    if (!next && viewed.pending()) {
        const QString wanted = wantedOwner();
        if (viewed_ && viewed_->ownerId == wanted) return;
        if (viewed_ || in_.viewedOwner.read) coming = wanted;
    }
    if (!next && viewed_ && keepsShownLibrary(viewed, wantedOwner())) {
        // A fetch again failed (a room push fetches a member's library anew):
        // the library, the open folder and the selection stay, and the
        // banner says the view may be out of date.
        reloadError_ = reloadFailedMessage(viewed_->ownerName, viewed.error);
        qCDebug(lcLibrary).noquote() << "[library] fetching the shown library again failed:" << *reloadError_;
        setError(reloadError_);
        return;
    }
    if (next && reloadError_) {
        // Fetched again: the banner about the failed fetch has had its day.
        if (error_ == reloadError_) setError(std::nullopt);
        reloadError_.reset();
    }
    std::optional<QString> owner = next ? std::optional<QString>(next->ownerId) : std::nullopt;
    if (coming) owner = coming;
    bool startView = false;
    if (owner != viewedOwner_) {
        // Another owner's library starts at its root, with nothing selected.
        const bool hadOwner = viewedOwner_.has_value();
        viewedOwner_ = owner;
        // An owner chosen on a rail closed what was open when it was chosen;
        // a playlist opened since (the owner's playlists can come before the
        // library) stays.
        const bool announced = in_.viewedOwner.read && owner == in_.viewedOwner().value_or(in_.userId());
        if (hadOwner) {
            if (!announced) panes_.reset();
            navigation_.resetFolder();
            selection_.reset();
            Q_EMIT navigation_.folderChanged();
            startView = true;
        }
    }
    viewed_ = std::move(next);
    cache_.adopt(viewed_ ? viewed_->library : nullptr);
    uploads_->libraryShown();
    if (startView) Q_EMIT selection_.changed();
    refreshBody();
    Q_EMIT libraryChanged();
    Q_EMIT navigation_.folderChanged();
    if (startView) Q_EMIT viewStarted();
}

QString LibraryScreenController::wantedOwner() const {
    const QString user = in_.userId();
    if (!in_.viewedOwner.read) return viewed_ ? viewed_->ownerId : user;
    return in_.viewedOwner().value_or(user);
}

void LibraryScreenController::wireDrag() {
    drag_.setAvatars(tools_.avatarDrops);
    drag_.resolver().setFolderLocked([this](const std::string& id) {
        const auto* folder = folderById(id);
        return folder && folder->lockedSource.has_value();
    });
    LibraryDragController::Hooks hooks;
    hooks.hides = [this](const DragPayload& payload, const MoveTarget& target) {
        return dragFlows_->hides(payload, target);
    };
    hooks.setHidden = [this](std::optional<std::string> id) { setHiddenId(std::move(id)); };
    hooks.perform = [this](DragPayload payload, MoveTarget target) {
        dragFlows_->perform(std::move(payload), std::move(target));
    };
    hooks.reorder = [this](DragPayload payload, int newIndex, std::optional<QPointF> release) {
        dragFlows_->reorder(payload, newIndex, release);
    };
    drag_.setHooks(std::move(hooks));
    connect(&drag_, &LibraryDragController::gapChanged, this, [this] { body_.setReorderGap(drag_.gap()); });
}

void LibraryScreenController::setHiddenId(std::optional<std::string> id) {
    if (bodyInputs_.hiddenId == id) return;
    bodyInputs_.hiddenId = std::move(id);
    refreshBody();
}

void LibraryScreenController::refreshBody() {
    const auto& folder = navigation_.currentFolderId();
    bodyInputs_.library = cache_.library();
    bodyInputs_.folder = folder;
    bodyInputs_.grid = layout_.grid();
    bodyInputs_.columns = layout_.columns();
    bodyInputs_.error = error_;
    // A member's empty library is named after them, and offers no ways to
    // fill it without write access.
    bodyInputs_.ownerName = viewed_ && !viewed_->isOwn ? std::optional(viewed_->ownerName) : std::nullopt;
    bodyInputs_.canWrite = canWrite();
    bodyInputs_.selected = selection_.active() ? selection_.ids() : std::set<std::string>{};
    bodyInputs_.query = navigation_.searching() ? navigation_.searchText() : QString();
    bodyInputs_.phantom.reset();
    if (bodyInputs_.query.isEmpty() && uploads_)
        bodyInputs_.phantom = uploads_->phantom(static_cast<int>(shownTracks().size()));
    if (bodyInputs_.hiddenId) {
        // Hidden until the open folder no longer holds it.
        const auto& shown = cache_.contents(folder);
        const auto& id = *bodyInputs_.hiddenId;
        const bool held = std::any_of(shown.folders.begin(), shown.folders.end(),
                                      [&](const auto* f) { return f->id == id; }) ||
                          std::any_of(shown.tracks.begin(), shown.tracks.end(),
                                      [&](const auto* t) { return (*t)->id == id; });
        if (!held) bodyInputs_.hiddenId.reset();
    }
    if (bodyInputs_.query.isEmpty()) {
        body_.update(bodyInputs_, cache_.contents(folder));
        return;
    }
    const SearchResults results = cache_.searchIndex().search(bodyInputs_.query);
    body_.update(bodyInputs_, cache_.contents(folder), &results);
}

std::vector<protocol::Track> LibraryScreenController::shownTracks() {
    std::vector<protocol::Track> tracks;
    for (const auto* track : cache_.contents(navigation_.currentFolderId()).tracks) {
        if ((*track)->id != bodyInputs_.hiddenId) tracks.push_back(*track);
    }
    return tracks;
}

bool LibraryScreenController::randomSongOffered() const {
    return inRoom() && cache_.library() && !cache_.library()->tracks.empty();
}

QString LibraryScreenController::randomSongDetail() const {
    const auto& open = navigation_.currentFolderId();
    const auto* folder = open ? folderById(*open) : nullptr;
    return folder ? QStringLiteral("from ") + embeddedName(folder->name) : QString();
}

bool LibraryScreenController::trackActionsOffered() const {
    return trackAffordances({inRoom(), canWrite(), isOwn()}, selection_.active()).actionsButton;
}

bool LibraryScreenController::trackPlaylistMarkShown() const {
    return trackAffordances({inRoom(), canWrite(), isOwn()}, selection_.active()).playlistMark;
}

bool LibraryScreenController::trackPlayOverlayShown() const {
    return trackAffordances({inRoom(), canWrite(), isOwn()}, selection_.active()).playOverlay;
}

bool LibraryScreenController::trackSelectionMarkShown() const {
    return trackAffordances({inRoom(), canWrite(), isOwn()}, selection_.active()).selectionMark;
}

bool LibraryScreenController::trackDragHandleShown() const {
    return trackAffordances({inRoom(), canWrite(), isOwn()}, selection_.active()).dragHandle;
}

bool LibraryScreenController::folderActionsOffered() const {
    return folderMenuOffered({inRoom(), canWrite(), isOwn()});
}

void LibraryScreenController::prepareTrackMenu(const QString& trackId) {
    menuFolder_.reset();
    menuTrack_ = trackId.toStdString();
    const auto* track = trackById(*menuTrack_);
    menu_.show(track ? trackMenu({inRoom(), canWrite(), isOwn()}, *track) : std::vector<MenuEntry>{});
}

void LibraryScreenController::prepareFolderMenu(const QString& folderId) {
    menuTrack_.reset();
    menuFolder_ = folderId.toStdString();
    const auto* folder = folderById(*menuFolder_);
    menu_.show(folder ? folderMenu({inRoom(), canWrite(), isOwn()}, *folder) : std::vector<MenuEntry>{});
}

void LibraryScreenController::chooseMenuEntry(const QString& value) {
    // Only what the prepared menu offered runs.
    const auto& offered = menu_.entries();
    if (std::none_of(offered.begin(), offered.end(), [&](const MenuEntry& e) { return e.value == value; }))
        return;
    if (menuTrack_) {
        const std::string id = *menuTrack_;
        if (value == u"queue")
            addToQueue(id);
        else if (value == u"rename")
            renameTrack(id);
        else if (value == u"target_bpm")
            setTrackTargetBpm(id);
        else if (value == u"correct_bpm")
            correctTrackBpm(id);
        else if (value == u"reanalyze_bpm")
            reanalyzeTrackBpm(id);
        else if (value == u"move")
            moveTrack(id);
        else if (value == u"delete")
            deleteTrack(id);
        else if (value == u"playlist")
            addToPlaylist(id);
        return;
    }
    if (menuFolder_) {
        const std::string id = *menuFolder_;
        if (value == u"queue_all")
            addFolderToQueue(id);
        else if (value == u"rename")
            renameFolder(id);
        else if (value == u"move")
            moveFolder(id);
        else if (value == u"target_bpm")
            setFolderTargetBpm(id);
        else if (value == u"reanalyze_bpm")
            reanalyzeFolderBpm(id);
        else if (value == u"delete")
            deleteFolder(id);
        else if (value == u"sync_now")
            sync_->syncNow(QString::fromStdString(id));
        else if (value == u"share")
            shareFolder(id);
    }
}

void LibraryScreenController::refreshRail() {
    const auto room = in_.room();
    const std::string self = in_.userId().toStdString();
    layout_.refreshRailPlacement();
    if (!room || self.empty()) {
        rail_.update({});
        return;
    }
    // While a member's library comes, his avatar is the one chosen.
    const std::string owner = viewedOwner_ ? viewedOwner_->toStdString() : self;
    rail_.update(railEntries(*room, self, owner == self, owner));
}

void LibraryScreenController::selectRailUser(const QString& userId) {
    navigation_.resetFolder();
    selection_.exit();
    refreshBody();
    Q_EMIT navigation_.folderChanged();
    const bool self = userId == in_.userId();
    if (tools_.view) tools_.view->showLibraryOf(self ? std::nullopt : std::optional<QString>(userId));
    // After the owner is set: the lists being fetched again are the new
    // owner's.
    panes_.reset();
}

void LibraryScreenController::refreshToolbar() {
    ToolbarInputs in;
    in.tileSize = layout_.tileSize();
    in.density = layout_.density();
    in.canWrite = canWrite();
    in.isOwn = isOwn();
    in.inRoom = inRoom();
    in.busy = busy_;
    in.libraryTab = sources_.tab() == LibraryTab::library;
    const auto& open = navigation_.currentFolderId();
    if (const auto* folder = open ? folderById(*open) : nullptr) {
        in.openFolder = OpenFolderTarget{QString::fromStdString(folder->name), folder->targetBpm};
    }
    toolbar_.update(layOutToolbar(toolbarActions(in), busy_, layout_.narrow()));
}

void LibraryScreenController::runToolbarAction(int actionId) {
    switch (static_cast<ToolbarActionId>(actionId)) {
        case ToolbarActionId::zoomOut:
            layout_.stepTileSize(-1);
            return;
        case ToolbarActionId::zoomIn:
            layout_.stepTileSize(+1);
            return;
        case ToolbarActionId::density:
            layout_.toggleDensity();
            return;
        case ToolbarActionId::select:
            selection_.enter();
            return;
        case ToolbarActionId::folderTarget:
            if (const auto& open = navigation_.currentFolderId()) setFolderTargetBpm(*open);
            return;
        case ToolbarActionId::newFolder:
            createFolder();
            return;
        case ToolbarActionId::reanalyze:
            reanalyzeBpm();
            return;
        case ToolbarActionId::erase:
            eraseLibrary();
            return;
        case ToolbarActionId::importUrl:
            import_->openImportDialog();
            return;
        case ToolbarActionId::uploadFiles:
            uploads_->pickAndUpload();
            return;
        case ToolbarActionId::importFolder:
            uploads_->pickDirectoryAndUpload();
            return;
    }
}

bool LibraryScreenController::canWrite() const {
    return viewed_ && (viewed_->isOwn || viewed_->canWrite);
}

bool LibraryScreenController::isOwn() const {
    return !viewed_ || viewed_->isOwn;
}

bool LibraryScreenController::inRoom() const {
    return in_.room() != nullptr;
}

void LibraryScreenController::setBusy(bool busy) {
    if (busy_ == busy) return;
    busy_ = busy;
    Q_EMIT busyChanged();
}

void LibraryScreenController::setError(std::optional<QString> error) {
    if (error_ == error) return;
    const bool shown = error.has_value();
    error_ = std::move(error);
    // The banner stands in the body: while a panel or the skeleton stands
    // in place of it (a member's share withdrawn under an open dialog), the
    // failure is said in a message of its own.
    if (error_ && viewedStatus_.placeholder() != ViewedPlaceholder::none)
        tools_.feedback.report(*error_, AppToast::error);
    refreshBody();
    Q_EMIT errorChanged();
    // After the turn: what the failure undoes (a drop's pending rows) has
    // left the body by then.
    if (shown) QMetaObject::invokeMethod(this, &LibraryScreenController::errorShown, Qt::QueuedConnection);
}

void LibraryScreenController::dismissError() {
    setError(std::nullopt);
}

const protocol::Track* LibraryScreenController::trackById(const std::string& id) const {
    if (!cache_.library()) return nullptr;
    for (const auto& t : cache_.library()->tracks) {
        if (t->id == id) return &t;
    }
    return nullptr;
}

const protocol::Folder* LibraryScreenController::folderById(const std::string& id) const {
    return cache_.library() ? findFolder(*cache_.library(), id) : nullptr;
}

// --- what the rows' taps start ---------------------------------------------------

bool LibraryScreenController::tapTrack(const QString& trackId) {
    if (selection_.active()) {
        selection_.toggle(trackId);
        return false;
    }
    if (!inRoom()) return false;  // outside a room a tap does nothing
    return queueTrack(trackId.toStdString());
}

void LibraryScreenController::tapFoundTrack(const QString& trackId) {
    if (inRoom()) {
        addToQueue(trackId.toStdString());
        return;
    }
    const auto* track = trackById(trackId.toStdString());
    if (!track) return;
    navigation_.clearSearch();
    if ((*track)->folderId) {
        navigation_.openFolder(QString::fromStdString(*(*track)->folderId));
    } else {
        navigation_.openRoot();
    }
}

void LibraryScreenController::publishSearchActive() {
    // Not before the first frame: the room's panes follow this flag, and
    // the screen is made while they pick what to show.
    if (views_ == 0) return;
    const bool active = navigation_.searchActive();
    if (publishedSearchActive_ == active) return;
    publishedSearchActive_ = active;
    if (tools_.view) tools_.view->setSearchActive(active);
}

std::vector<protocol::Track> LibraryScreenController::selectedTracks() const {
    std::vector<protocol::Track> tracks;
    if (!cache_.library()) return tracks;
    for (const auto& t : cache_.library()->tracks) {
        if (selection_.ids().count(t->id)) tracks.push_back(t);
    }
    return tracks;
}

// --- the common runner ------------------------------------------------------------

QCoro::Task<> LibraryScreenController::runApart(std::shared_ptr<LibraryCommands> verbs, FailureSink sink,
                                                Action action) {
    auto answering = answerOf(action(verbs), std::move(sink), [](const std::exception_ptr& failure) {
        const QString text = qs(protocol::humanizeError(failure));
        qCDebug(lcLibrary).noquote() << "[library] action failed:" << text;
        return text;
    });
    co_await std::move(answering);
}

QCoro::Task<> LibraryScreenController::run(Action action) {
    QPointer<LibraryScreenController> self(this);
    const auto member = ownerIdForCommands();
    setBusy(true);
    setError(std::nullopt);
    // Said where the user acted while this screen lives, else on the
    // session's feedback: the room's screen may go before the answer comes.
    FailureSink sink = errorReportsOf(tools_.feedback);
    sink.screen = this;
    sink.inPlace = [this](const QString& text) { sayFailure(text); };
    auto answering = runApart(verbs_, std::move(sink), std::move(action));
    co_await std::move(answering);
    if (!self) co_return;
    setBusy(false);
    // Refused as well: a refusal ("No such folder") says the view is behind.
    fetchMemberAgain(member);
}

// --- queueing ---------------------------------------------------------------------

bool LibraryScreenController::requireRoom() {
    if (inRoom()) return true;
    setError(kNeedsRoom);
    return false;
}

std::optional<std::string> LibraryScreenController::ownerIdForCommands() const {
    if (!viewed_ || viewed_->isOwn) return std::nullopt;
    return viewed_->ownerId.toStdString();
}

void LibraryScreenController::fetchMemberAgain(const std::optional<std::string>& member) {
    if (!member || ownerIdForCommands() != member || !tools_.view) return;
    tools_.view->showLibraryOf(QString::fromStdString(*member));
}

std::set<std::string> LibraryScreenController::queueItemIds() const {
    std::set<std::string> ids;
    if (const auto room = in_.room()) {
        for (const auto& item : room->queue) ids.insert(item.id);
    }
    return ids;
}

std::vector<std::string> LibraryScreenController::sendAdds(const std::vector<protocol::Track>& tracks) {
    std::vector<std::string> sent;
    for (const auto& t : tracks) {
        // One that found no connection: neither do the rest, and the user
        // has been told once.
        if (!tools_.commands.addToQueue(t->id)) break;
        sent.push_back(t->id);
    }
    return sent;
}

void LibraryScreenController::reportAdds(const QString& text, std::set<std::string> before,
                                         std::vector<std::string> sent) {
    QPointer<LibraryScreenController> self(this);
    tools_.feedback.report(text, AppToast::success,
                           [self, before = std::move(before), sent = std::move(sent)] {
                               if (self) self->undoAdds(before, sent);
                           });
}

void LibraryScreenController::undoAdds(std::set<std::string> before, std::vector<std::string> sentTrackIds) {
    const auto room = in_.room();
    if (!room) return;
    const std::string user = in_.userId().toStdString();
    // Each sent frame made at most one item: another member's add of the
    // same song, or one that came before, is theirs to keep.
    std::unordered_map<std::string, int> unmatched;
    for (const auto& id : sentTrackIds) ++unmatched[id];
    for (const auto& item : room->queue) {
        if (before.count(item.id) || !item.track || item.addedByUserId != user) continue;
        auto it = unmatched.find((*item.track)->id);
        if (it == unmatched.end() || it->second == 0) continue;
        --it->second;
        tools_.commands.removeFromQueue(item.id);
    }
}

bool LibraryScreenController::queueTrack(const std::string& trackId) {
    if (!requireRoom()) return false;
    // Not sent: the room's requests have said so.
    return tools_.commands.addToQueue(trackId);
}

QCoro::Task<> LibraryScreenController::addToQueue(std::string trackId) {
    queueTrack(trackId);
    co_return;
}

QCoro::Task<> LibraryScreenController::addFolderToQueue(std::string folderId) {
    if (!requireRoom()) co_return;
    const auto* folder = folderById(folderId);
    if (!folder || !cache_.library()) co_return;
    std::vector<protocol::Track> tracks;
    for (const auto& t : cache_.library()->tracks) {
        if (t->folderId == folderId) tracks.push_back(t);
    }
    const QString name = qs(folder->name);
    QStringList covers;
    for (const auto& url : folder->previewCovers()) covers << qs(url);
    if (tracks.empty()) {
        tools_.feedback.report(folderHasNoSongs(name), AppToast::info);
        co_return;
    }
    auto before = queueItemIds();
    auto sent = sendAdds(tracks);
    if (sent.empty()) co_return;
    const QString report = folderAddedReport(name, static_cast<std::int64_t>(sent.size()));
    reportAdds(report, std::move(before), std::move(sent));
    Q_EMIT folderQueued(qs(folderId));
    flights_.launch(qs(folderId), std::move(covers), name);
}

QCoro::Task<> LibraryScreenController::addRandomFromCurrentFolder() {
    if (!requireRoom()) co_return;
    const auto& open = navigation_.currentFolderId();
    const auto* folder = open ? folderById(*open) : nullptr;
    const std::optional<QString> name = folder ? std::optional<QString>(qs(folder->name)) : std::nullopt;
    if (!tools_.commands.addRandomFromFolder(folder ? open : std::nullopt,
                                             folder ? std::optional<std::string>(folder->name) : std::nullopt,
                                             ownerIdForCommands()))
        co_return;
    tools_.feedback.report(randomSongReport(name), AppToast::info);
}

QCoro::Task<> LibraryScreenController::bulkAddToQueue() {
    if (!requireRoom()) co_return;
    const auto tracks = selectedTracks();
    if (tracks.empty()) co_return;
    auto before = queueItemIds();
    auto sent = sendAdds(tracks);
    // Nothing reached the room: the selection stays for another try.
    if (sent.empty()) co_return;
    selection_.exit();
    const QString report = bulkAddedReport(static_cast<std::int64_t>(sent.size()));
    reportAdds(report, std::move(before), std::move(sent));
}

// --- changes: each asks, then acts on the library shown when it started -----------------

QCoro::Task<> LibraryScreenController::bulkDelete() {
    return items_->bulkDelete();
}

QCoro::Task<> LibraryScreenController::bulkMove() {
    return items_->bulkMove();
}

QCoro::Task<> LibraryScreenController::createFolder() {
    return items_->createFolder();
}

QCoro::Task<> LibraryScreenController::renameTrack(std::string trackId) {
    return items_->renameTrack(std::move(trackId));
}

QCoro::Task<> LibraryScreenController::renameFolder(std::string folderId) {
    return items_->renameFolder(std::move(folderId));
}

QCoro::Task<> LibraryScreenController::moveTrack(std::string trackId) {
    return items_->moveTrack(std::move(trackId));
}

QCoro::Task<> LibraryScreenController::moveFolder(std::string folderId) {
    return items_->moveFolder(std::move(folderId));
}

QCoro::Task<> LibraryScreenController::deleteTrack(std::string trackId) {
    return items_->deleteTrack(std::move(trackId));
}

QCoro::Task<> LibraryScreenController::deleteFolder(std::string folderId) {
    return items_->deleteFolder(std::move(folderId));
}

QCoro::Task<> LibraryScreenController::correctTrackBpm(std::string trackId) {
    return items_->correctTrackBpm(std::move(trackId));
}

QCoro::Task<> LibraryScreenController::setTrackTargetBpm(std::string trackId) {
    return items_->setTrackTargetBpm(std::move(trackId));
}

QCoro::Task<> LibraryScreenController::setFolderTargetBpm(std::string folderId) {
    return items_->setFolderTargetBpm(std::move(folderId));
}

QCoro::Task<> LibraryScreenController::reanalyzeTrackBpm(std::string trackId) {
    return items_->reanalyzeTrackBpm(std::move(trackId));
}

QCoro::Task<> LibraryScreenController::reanalyzeFolderBpm(std::string folderId) {
    return items_->reanalyzeFolderBpm(std::move(folderId));
}

QCoro::Task<> LibraryScreenController::reanalyzeBpm() {
    return items_->reanalyzeBpm();
}

QCoro::Task<> LibraryScreenController::eraseLibrary() {
    return items_->eraseLibrary();
}

std::optional<LibraryOwner> LibraryScreenController::shownOwner() const {
    if (!verbs_->available() || !viewed_) return std::nullopt;
    if (viewed_->isOwn) return LibraryOwner();
    // A member's library is changed in the room it was shared in; without
    // one nothing is sent, rather than landing in one's own library.
    QString roomId = viewed_->roomId;
    if (roomId.isEmpty()) {
        if (const auto room = in_.room()) roomId = qs(room->id);
    }
    if (roomId.isEmpty() || viewed_->ownerId.isEmpty()) return std::nullopt;
    return LibraryOwner(LibraryOwnerContext{viewed_->ownerId, roomId});
}

}  // namespace korvanta::library
