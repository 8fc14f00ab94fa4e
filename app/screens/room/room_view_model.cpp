#include "screens/room/room_view_model.h"

#include "screens/room/console_tint.h"
#include "screens/room/room_layout.h"

namespace korvanta {

namespace {

// Material icons by code point; the outlined cast has no glyph of its own
// in the icon font, so the warning line draws the plain one.
const QString kIconSpeaker = QStringLiteral("\ue32d");
const QString kIconCast = QStringLiteral("\ue307");

template <class T>
void follow(const Watched<T>& watched, QObject* receiver, std::function<void()> slot) {
    if (watched.changes) QObject::connect(watched.changes, &Notifier::changed, receiver, std::move(slot));
}

}  // namespace

RoomViewModel::RoomViewModel(Inputs inputs, RoomViewCommands& commands, Clock& clock, ConsoleTint* tint,
                             QObject* parent)
    : QObject(parent),
      in_(std::move(inputs)),
      commands_(commands),
      clock_(clock),
      tintSource_(tint),
      stall_(std::make_unique<StallHintTracker>(clock_)),
      rail_(new MemberRailModel(this)) {
    follow(in_.player, this, [this] { updateConsole(); });
    follow(in_.httpBase, this, [this] { updateConsole(); });
    follow(in_.room, this, [this] {
        updateConsole();
        updateMaster();
        updateHints();
        updateRail();
    });
    follow(in_.connection, this, [this] {
        updateMaster();
        updateRail();
    });
    follow(in_.isMaster, this, [this] { updateHints(); });
    follow(in_.playback, this, [this] { updateHints(); });
    follow(in_.viewedOwner, this, [this] { updateRail(); });
    follow(in_.paneWidth, this, [this] { Q_EMIT layoutChanged(); });
    for (Notifier* n :
         {in_.desktopPaneIndex.changes, in_.roomTabIndex.changes, in_.librarySearchActive.changes})
        if (n) connect(n, &Notifier::changed, this, &RoomViewModel::panesChanged);
    shownMainPane_ = mainPane();
    connect(this, &RoomViewModel::panesChanged, this, [this] {
        QString now = mainPane();
        if (now == shownMainPane_) return;
        shownMainPane_ = std::move(now);
        Q_EMIT mainPaneChanged();
    });
    if (tintSource_)
        connect(tintSource_, &ConsoleTint::changed, this, [this] {
            tint_ = tintSource_->tint();
            Q_EMIT consoleChanged();
        });
    updateConsole();
    updateMaster();
    updateHints();
    updateRail();
}

RoomViewModel::~RoomViewModel() = default;

void RoomViewModel::setWidth(double width) {
    if (width == width_) return;
    const bool wasWide = wide();
    const bool wasPlaced = width_ > 0;
    width_ = width;
    // A view placed anew waits its own 6 s before calling playback stalled.
    if (wide() != wasWide) {
        // A window resized across the layouts keeps the user's section; a
        // view being placed (or unplaced) has no section to carry over.
        if (wasPlaced && width > 0) {
            if (wasWide)
                setRoomTabIndex(room_layout::tabOfPane(desktopPaneIndex(), workspaceOpen_));
            else
                setDesktopPaneIndex(room_layout::paneOfTab(roomTabIndex(), desktopPaneIndex()));
        }
        stall_ = std::make_unique<StallHintTracker>(clock_);
        updateHints();
    }
    Q_EMIT layoutChanged();
    fitMoved();
}

void RoomViewModel::setHeight(double height) {
    if (height == height_) return;
    height_ = height;
    fitMoved();
}

void RoomViewModel::setWindowHeight(double height) {
    if (height == windowHeight_) return;
    windowHeight_ = height;
    fitMoved();
}

void RoomViewModel::setHeroBarHeight(double height) {
    if (height == heroBarHeight_) return;
    heroBarHeight_ = height;
    fitMoved();
}

void RoomViewModel::fitMoved() {
    Q_EMIT fitChanged();
}

room_layout::ColumnFit RoomViewModel::fit() const {
    const auto place = !wide()           ? room_layout::ColumnPlace::narrow
                       : showWorkspace() ? room_layout::ColumnPlace::workspace
                                         : room_layout::ColumnPlace::console;
    return room_layout::columnFit(place, windowHeight_, height_, heroBarHeight_);
}

bool RoomViewModel::wide() const {
    return room_layout::isWide(width_);
}
double RoomViewModel::paneBound() const {
    return room_layout::paneBound(width_);
}

double RoomViewModel::rightPaneWidth() const {
    const std::optional<double> stored = in_.paneWidth();
    return room_layout::rightPaneWidth(width_, stored.value_or(RightPaneWidthNotifier::kDefault),
                                       stored.has_value());
}

void RoomViewModel::setDesktopPaneIndex(int index) {
    if (desktopPaneIndex() != index) commands_.setDesktopPane(index);
}

QString RoomViewModel::mainPane() const {
    switch (room_layout::mainPaneOf(desktopPaneIndex())) {
        case room_layout::MainPane::practice:
            return QStringLiteral("practice");
        case room_layout::MainPane::room:
            return QStringLiteral("room");
        case room_layout::MainPane::library:
            break;
    }
    return QStringLiteral("library");
}

void RoomViewModel::setRoomTabIndex(int index) {
    if (roomTabIndex() != index) commands_.setRoomTab(index);
}

bool RoomViewModel::compactNowPlaying() const {
    // Only a search keeps the bar to its one row: the hits under the field
    // need the height. Anywhere else the bar keeps its transport (on a
    // phone-sized window the row that opens the whole player).
    return roomTabIndex() == room_layout::kLibraryTab && in_.librarySearchActive();
}

void RoomViewModel::drag(double dx) {
    if (dx == 0) return;
    const double from = in_.paneWidth().value_or(rightPaneWidth());
    commands_.setRightPaneWidth(room_layout::dragWidth(from, dx, paneBound()));
}

void RoomViewModel::openWorkspace() {
    if (workspaceOpen_) return;
    workspaceOpen_ = true;
    Q_EMIT layoutChanged();
    fitMoved();
}

void RoomViewModel::closeWorkspace() {
    if (!workspaceOpen_) return;
    workspaceOpen_ = false;
    Q_EMIT layoutChanged();
    fitMoved();
}

void RoomViewModel::openMusicTab() {
    setRoomTabIndex(room_layout::kLibraryTab);
}

void RoomViewModel::updateConsole() {
    const PlayerState player = in_.player();
    const auto room = in_.room();
    const bool roomActive = room && room->activeItemId.has_value();
    const bool active = player.item.has_value() || roomActive;
    const bool playing = player.playing || (roomActive && room->playing);
    QString cover;
    if (player.item && player.item->track && (*player.item->track)->coverUrl)
        cover = QString::fromStdString(*(*player.item->track)->coverUrl);
    const QString base = in_.httpBase();
    // Position ticks replace the player state many times a second; only
    // these four values redraw the card.
    if (active == consoleActive_ && playing == consolePlaying_ && cover == coverUrl_ && base == httpBase_)
        return;
    const bool sourceChanged = cover != coverUrl_ || base != httpBase_;
    consoleActive_ = active;
    consolePlaying_ = playing;
    coverUrl_ = cover;
    httpBase_ = base;
    if (sourceChanged && tintSource_) {
        tintSource_->setSource(coverUrl_, httpBase_);
        tint_ = tintSource_->tint();
    }
    Q_EMIT consoleChanged();
}

QString RoomViewModel::masterGlyph() const {
    return master_.icon == MasterStatusLine::Icon::speaker ? kIconSpeaker : kIconCast;
}

void RoomViewModel::updateMaster() {
    const auto room = in_.room();
    const std::optional<QString> connId = in_.connection().connId;
    MasterStatusLine master = masterStatusLine(room.get(), connId, false);
    MasterStatusLine narrow = masterStatusLine(room.get(), connId, true);
    if (master == master_ && narrow == narrowMaster_) return;
    master_ = std::move(master);
    narrowMaster_ = std::move(narrow);
    Q_EMIT masterChanged();
}

void RoomViewModel::updateHints() {
    const auto room = in_.room();
    const auto snapshot = in_.playback();
    const bool isMaster = in_.isMaster();
    const bool stall = stall_->evaluate(room.get(), isMaster, snapshot.get());
    QString stallText = korvanta::stallHintText(room.get());
    std::optional<QString> degraded = degradedHintText(snapshot.get(), isMaster);
    if (stall == stallHint_ && stallText == stallHintText_ && degraded == degraded_) return;
    stallHint_ = stall;
    stallHintText_ = std::move(stallText);
    degraded_ = std::move(degraded);
    Q_EMIT hintsChanged();
}

void RoomViewModel::promoteMaster() {
    if (master_.promoteDeviceId) commands_.promoteMaster(*master_.promoteDeviceId);
}

void RoomViewModel::updateRail() {
    const ConnectionState connection = in_.connection();
    const std::optional<QString> ownId =
        connection.user ? std::optional<QString>(QString::fromStdString(connection.user->id)) : std::nullopt;
    rail_->setSlots(memberRailSlots(in_.room().get(), ownId));
    const int selected = memberRailSelectedSlot(rail_->slots(), in_.viewedOwner());
    const std::size_t count = rail_->slots().size();
    if (selected == railSelected_ && count == railCount_) return;
    railSelected_ = selected;
    railCount_ = count;
    Q_EMIT railChanged();
}

void RoomViewModel::selectLibrary(const QString& userId) {
    const ConnectionState connection = in_.connection();
    const bool own = connection.user && QString::fromStdString(connection.user->id) == userId;
    commands_.showLibraryOf(own ? std::nullopt : std::optional<QString>(userId));
    setDesktopPaneIndex(room_layout::kLibraryPane);
}

}  // namespace korvanta
