#include "screens/room/room_view_model.h"

#include "screens/room/console_tint.h"
#include "screens/room/room_layout.h"

namespace korvanta {

namespace {

template <class T>
void follow(const Watched<T>& watched, QObject* receiver, std::function<void()> slot) {
    if (watched.changes) QObject::connect(watched.changes, &Notifier::changed, receiver, std::move(slot));
}

}  // namespace

RoomViewModel::RoomViewModel(Inputs inputs, Commands commands, ConsoleTint* tint, QObject* parent)
    : QObject(parent),
      in_(std::move(inputs)),
      commands_(std::move(commands)),
      tintSource_(tint),
      stall_(std::make_unique<StallHintTracker>(*in_.clock)),
      rail_(new MemberRailModel(this)) {
    follow(in_.player, this, [this] { updateConsole(); });
    follow(in_.httpBase, this, [this] { updateConsole(); });
    follow(in_.room, this, [this] {
        updateConsole();
        updateStatus();
        updateRail();
    });
    follow(in_.connection, this, [this] {
        updateStatus();
        updateRail();
    });
    follow(in_.isMaster, this, [this] { updateStatus(); });
    follow(in_.playback, this, [this] { updateStatus(); });
    follow(in_.viewedOwner, this, [this] { updateRail(); });
    if (in_.paneWidth) connect(in_.paneWidth, &Notifier::changed, this, &RoomViewModel::layoutChanged);
    for (Notifier* n :
         std::initializer_list<Notifier*>{in_.desktopPaneIndex, in_.roomTabIndex, in_.librarySearchActive})
        if (n) connect(n, &Notifier::changed, this, &RoomViewModel::panesChanged);
    if (tintSource_)
        connect(tintSource_, &ConsoleTint::changed, this, [this] {
            tint_ = tintSource_->tint();
            Q_EMIT consoleChanged();
        });
    updateConsole();
    updateStatus();
    updateRail();
}

RoomViewModel::~RoomViewModel() = default;

void RoomViewModel::setWidth(double width) {
    if (width == width_) return;
    const bool wasWide = wide();
    width_ = width;
    // A view placed anew waits its own 6 s before calling playback stalled.
    if (wide() != wasWide) {
        stall_ = std::make_unique<StallHintTracker>(*in_.clock);
        updateStatus();
    }
    Q_EMIT layoutChanged();
}

bool RoomViewModel::wide() const {
    return room_layout::isWide(width_);
}
double RoomViewModel::paneBound() const {
    return room_layout::paneBound(width_);
}

double RoomViewModel::rightPaneWidth() const {
    if (!in_.paneWidth) return room_layout::rightPaneWidth(width_, RightPaneWidthNotifier::kDefault, false);
    return room_layout::rightPaneWidth(width_, in_.paneWidth->value(), in_.paneWidth->hasExplicitWidth());
}

int RoomViewModel::desktopPaneIndex() const {
    return in_.desktopPaneIndex ? in_.desktopPaneIndex->value() : 0;
}
void RoomViewModel::setDesktopPaneIndex(int index) {
    if (in_.desktopPaneIndex && in_.desktopPaneIndex->value() != index) in_.desktopPaneIndex->set(index);
}
int RoomViewModel::roomTabIndex() const {
    return in_.roomTabIndex ? in_.roomTabIndex->value() : 0;
}
void RoomViewModel::setRoomTabIndex(int index) {
    if (in_.roomTabIndex && in_.roomTabIndex->value() != index) in_.roomTabIndex->set(index);
}
bool RoomViewModel::compactNowPlaying() const {
    return roomTabIndex() == 1 && in_.librarySearchActive && in_.librarySearchActive->value();
}

void RoomViewModel::drag(double dx) {
    if (dx == 0 || !in_.paneWidth) return;
    const double from = in_.paneWidth->hasExplicitWidth() ? in_.paneWidth->value() : rightPaneWidth();
    in_.paneWidth->set(room_layout::dragWidth(from, dx, paneBound()));
}

void RoomViewModel::openWorkspace() {
    if (workspaceOpen_) return;
    workspaceOpen_ = true;
    Q_EMIT layoutChanged();
}

void RoomViewModel::closeWorkspace() {
    if (!workspaceOpen_) return;
    workspaceOpen_ = false;
    Q_EMIT layoutChanged();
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

QString RoomViewModel::masterIcon() const {
    switch (master_.icon) {
        case MasterStatusLine::Icon::speaker:
            return QStringLiteral("speaker");
        case MasterStatusLine::Icon::cast:
            return QStringLiteral("cast");
        case MasterStatusLine::Icon::castOutlined:
            return QStringLiteral("castOutlined");
    }
    return QStringLiteral("cast");
}

int RoomViewModel::memberCount() const {
    const auto room = in_.room();
    return room ? static_cast<int>(room->members.size()) : 0;
}

void RoomViewModel::updateStatus() {
    const auto room = in_.room();
    const ConnectionState connection = in_.connection();
    const bool isMaster = in_.isMaster();
    const auto snapshot = in_.playback();
    master_ = masterStatusLine(room.get(), connection.connId, false);
    narrowMaster_ = masterStatusLine(room.get(), connection.connId, true);
    stallHint_ = stall_->evaluate(room.get(), isMaster, snapshot.get());
    stallHintText_ = korvanta::stallHintText(room.get());
    degraded_ = degradedHintText(snapshot.get(), isMaster);
    Q_EMIT statusChanged();
}

void RoomViewModel::promoteMaster() {
    if (master_.promoteDeviceId && commands_.promoteMaster) commands_.promoteMaster(*master_.promoteDeviceId);
}

void RoomViewModel::updateRail() {
    const ConnectionState connection = in_.connection();
    const std::optional<QString> ownId =
        connection.user ? std::optional<QString>(QString::fromStdString(connection.user->id)) : std::nullopt;
    rail_->setSlots(memberRailSlots(in_.room().get(), ownId));
    const int selected = memberRailSelectedSlot(rail_->slots(), in_.viewedOwner());
    if (selected != railSelected_) {
        railSelected_ = selected;
        Q_EMIT railChanged();
    }
}

void RoomViewModel::selectLibrary(const QString& userId) {
    const ConnectionState connection = in_.connection();
    const bool own = connection.user && QString::fromStdString(connection.user->id) == userId;
    if (commands_.setViewedOwner)
        commands_.setViewedOwner(own ? std::nullopt : std::optional<QString>(userId));
    setDesktopPaneIndex(0);
}

}  // namespace korvanta
