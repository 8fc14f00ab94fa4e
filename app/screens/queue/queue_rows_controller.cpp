#include "queue_rows_controller.h"

#include "queue_commands.h"
#include "queue_follow.h"
#include "queue_logging.h"

#include "core/embedded_name.h"
#include "platform/clock.h"
#include "ui/snack_bar_controller.h"

#include <algorithm>

namespace korvanta::queue {

namespace {

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

template <class T>
void follow(const Watched<T>& watched, QObject* receiver, std::function<void()> slot) {
    if (watched.changes) QObject::connect(watched.changes, &Notifier::changed, receiver, std::move(slot));
}

// Whether the rows built from `before` are those of `after`: the same
// items, people's names, defaults, active item and running social.
bool showsTheSame(const protocol::Room* before, const protocol::Room* after) {
    if (!before || !after) return before == after;
    if (before == after) return true;
    return before->activeItemId == after->activeItemId && before->activeSocial == after->activeSocial &&
           sameMemberNames(before->members, after->members) &&
           before->queueDefaults == after->queueDefaults && before->queue == after->queue;
}

}  // namespace

std::optional<GroupKind> groupKindNamed(const QString& kind) {
    if (kind == QLatin1String("round")) return GroupKind::round;
    if (kind == QLatin1String("heat")) return GroupKind::heat;
    if (kind == QLatin1String("social")) return GroupKind::social;
    return std::nullopt;
}

QString groupKindName(GroupKind kind) {
    switch (kind) {
        case GroupKind::round:
            return QStringLiteral("round");
        case GroupKind::heat:
            return QStringLiteral("heat");
        case GroupKind::social:
            return QStringLiteral("social");
    }
    return {};
}

QueueRowsController::QueueRowsController(const QueuePanelInputs& inputs, QueueCommands& commands,
                                         Clock& clock, SnackBarController* snackBars, QObject* parent)
    : QObject(parent), in_(inputs), commands_(commands), clock_(clock), snackBars_(snackBars) {
    room_ = in_.room();
    // Rows already queued when the panel opens never play the enter animation.
    if (room_) {
        for (const auto& item : room_->queue) lastIds_.push_back(item.id);
        tracker_.snapshot(lastIds_);
        lastActiveId_ = room_->activeItemId;
    }
    positionMs_ = in_.positionMs() / 1000 * 1000;
    httpBase_ = in_.httpBase();
    rebuild();
    follow(in_.room, this, [this] { onRoom(); });
    follow(in_.positionMs, this, [this] { onPosition(); });
    follow(in_.httpBase, this, [this] {
        const auto base = in_.httpBase();
        if (base == httpBase_) return;
        httpBase_ = base;
        Q_EMIT httpBaseChanged();
    });
    // A break's filler is named by title or name, which arrive with these.
    follow(in_.library, this, [this] { rebuild(); });
    follow(in_.playlists, this, [this] { rebuild(); });
}

QueueRowsController::~QueueRowsController() = default;

int QueueRowsController::queueLength() const {
    return room_ ? static_cast<int>(room_->queue.size()) : 0;
}

int QueueRowsController::activeIndex() const {
    if (!room_ || !room_->activeItemId) return -1;
    for (std::size_t i = 0; i < room_->queue.size(); ++i)
        if (room_->queue[i].id == *room_->activeItemId) return static_cast<int>(i);
    return -1;
}

void QueueRowsController::onRoom() {
    room_ = in_.room();
    const auto pendingBefore = tracker_.pendingDrop();
    // Compared in place: a long queue's ids are copied only when they changed.
    const bool idsChanged =
        room_ &&
        !std::equal(room_->queue.begin(), room_->queue.end(), lastIds_.begin(), lastIds_.end(),
                    [](const protocol::QueueItem& item, const std::string& id) { return item.id == id; });
    if (idsChanged) {
        lastIds_.clear();
        lastIds_.reserve(room_->queue.size());
        for (const auto& item : room_->queue) lastIds_.push_back(item.id);
        tracker_.apply(lastIds_);
    }
    const auto active = room_ ? room_->activeItemId : std::nullopt;
    const bool activeChanged = active != lastActiveId_;
    lastActiveId_ = active;
    // Most pushes of a playing room change what the rows do not show (the
    // play state, the master, the mode): the rows stay as they are rather
    // than be built again, each push, for every item of a long queue.
    const bool changesShown = idsChanged || !showsTheSame(builtRoom_.get(), room_.get());
    if (changesShown)
        rebuild();
    else
        builtRoom_ = room_;
    // A changed queue ends a drag: the dragged row may have gone.
    if (idsChanged) setReordering(false);
    Q_EMIT queueChanged();
    if (changesShown) Q_EMIT shownChanged();
    if (tracker_.pendingDrop() != pendingBefore) Q_EMIT pendingDropChanged();
    if (activeChanged) Q_EMIT activeItemChanged();
}

void QueueRowsController::onPosition() {
    const auto whole = in_.positionMs() / 1000 * 1000;
    if (whole == positionMs_) return;
    positionMs_ = whole;
    // The position moves only the playing folded group's progress: the rows
    // are not built again each second for it.
    if (room_) {
        model_.updateProgress([&](const FrameSpec& frame) {
            return groupProgress(*room_, GroupRef{frame.kind, frame.id}, whole);
        });
    }
    Q_EMIT positionChanged();
}

void QueueRowsController::rebuild() {
    // Held by the rows: a break's filler is named from them when its row is
    // first shown. Rows of items unchanged since the last build keep the
    // texts they built, unless what names a break's filler changed.
    const auto library = in_.library();
    const auto playlists = in_.playlists();
    auto fillersHeld = std::make_shared<std::pair<std::shared_ptr<const protocol::Library>,
                                                  std::shared_ptr<const std::vector<protocol::Playlist>>>>(
        library, playlists);
    auto rows = buildQueueRows({room(),
                                &collapsed_,
                                positionMs_,
                                &tracker_,
                                {library.get(), playlists.get()},
                                room_,
                                std::move(fillersHeld)},
                               {hoverIndex_, hoverItems_});
    builtRoom_ = room_;
    // A row arriving into a folded group is never seen to arrive: opened,
    // the group shows it as it is. Growing in then would be every row of a
    // long round at once, each starting zero high.
    for (auto& row : rows) {
        if (!row.hidden || !row.entering) continue;
        tracker_.entered(row.itemId.toStdString());
        row.entering = false;
    }
    model_.update(std::move(rows));
}

void QueueRowsController::setReordering(bool reordering) {
    if (reordering_ == reordering) return;
    reordering_ = reordering;
    Q_EMIT reorderingChanged();
}

// --- rows ----------------------------------------------------------------

void QueueRowsController::removeItem(const QString& itemId) {
    const auto id = itemId.toStdString();
    // One press, one act: a row that slid under the pointer as the last one
    // went, or one already leaving, takes no press.
    if (tracker_.exiting().contains(id) || !removals_.admit(id)) return;
    if (const auto* r = room()) {
        const auto it =
            std::find_if(r->queue.begin(), r->queue.end(), [&](const auto& i) { return i.id == id; });
        if (it != r->queue.end() && it->track) {
            qCDebug(lcQueue).noquote()
                << QStringLiteral("[queue] removed \"%1\"").arg(q(it->track->common().title));
        } else {
            qCDebug(lcQueue).noquote() << "[queue] break removed";
        }
    }
    if (!tracker_.startExit(id)) return;
    rebuild();
    // The controller, not the row, sends the removal once the exit has played:
    // a list drops delegates scrolled out of its cache, which would lose the
    // removal or send it twice.
    exitTimers_[id] =
        std::make_unique<TimerHandle>(clock_.singleShot(kExitMs, [this, id] { rowExited(id); }));
}

void QueueRowsController::rowExited(const std::string& itemId) {
    commands_.removeFromQueue(itemId);
    returnTimers_[itemId] = std::make_unique<TimerHandle>(clock_.singleShot(kReturnMs, [this, itemId] {
        removals_.settled(itemId);
        const auto* r = room();
        const bool stillQueued =
            r && std::any_of(r->queue.begin(), r->queue.end(), [&](const auto& i) { return i.id == itemId; });
        if (stillQueued && tracker_.returnRow(itemId)) rebuild();
    }));
}

void QueueRowsController::playNext(const QString& itemId) {
    const auto* r = room();
    if (!r) return;
    const auto id = itemId.toStdString();
    const auto to = playNextTarget(*r, id);
    if (!to) return;
    QString title;
    for (const auto& item : r->queue)
        if (item.id == id && item.track && !item.track->common().title.empty())
            title = q(item.track->common().title);
    commands_.reorderQueue(id, *to);
    const auto message = title.isEmpty() ? QStringLiteral("Playing next")
                                         : QStringLiteral("\"%1\" will play next").arg(embeddedName(title));
    if (snackBars_)
        snackBars_->show(message, AppToast::info);
    else
        qCDebug(lcQueue).noquote() << "[queue]" << message;
}

void QueueRowsController::reroll(const QString& itemId) {
    commands_.rerollRandomItem(itemId.toStdString());
}

void QueueRowsController::rowEntered(const QString& itemId) {
    // No rebuild: the row has finished its animation and shows as it is.
    tracker_.entered(itemId.toStdString());
}

void QueueRowsController::reorderStarted() {
    setReordering(true);
}

void QueueRowsController::reorderEnded() {
    setReordering(false);
}

void QueueRowsController::moveItem(int from, int to) {
    const auto* r = room();
    if (!r) return;
    const int n = static_cast<int>(r->queue.size());
    if (from < 0 || from >= n || to < 0 || to >= n || from == to) return;
    // A copy: the local reorder patch replaces the room this id lives in.
    const std::string id = r->queue[static_cast<std::size_t>(from)].id;
    commands_.reorderQueue(id, to);
}

void QueueRowsController::moveListRow(int from, int to) {
    const int n = model_.rowCount();
    if (from < 0 || from >= n || to < 0 || to >= n || from == to) return;
    const int queueFrom = model_.queueIndexAt(from);
    // Down: behind the row `to` and the rows its folded group hides.
    const int queueTo =
        to < from ? model_.queueIndexAt(to) : (to + 1 < n ? model_.queueIndexAt(to + 1) : queueLength()) - 1;
    moveItem(queueFrom, queueTo);
}

// --- groups ----------------------------------------------------------------

void QueueRowsController::toggleGroup(const QString& kind, const QString& groupId) {
    const auto k = groupKindNamed(kind);
    if (!k || groupId.isEmpty()) return;
    collapsed_.toggle(*k, groupId.toStdString());
    rebuild();
    Q_EMIT groupsChanged();
}

void QueueRowsController::reshuffleRound(const QString& roundId) {
    commands_.reshuffleRound(roundId.toStdString());
}

void QueueRowsController::removeGroup(const QString& kind, const QString& groupId) {
    const auto k = groupKindNamed(kind);
    if (!k) return;
    const auto id = groupId.toStdString();
    switch (*k) {
        case GroupKind::round:
            commands_.removeRoundFromQueue(id);
            break;
        case GroupKind::heat:
            commands_.removeHeatFromQueue(id);
            break;
        case GroupKind::social:
            commands_.removeSocialFromQueue(id);
            break;
    }
}

// --- geometry and drops -----------------------------------------------------

void QueueRowsController::setRowGeometry(double listTop, const QVariantList& rows) {
    std::vector<std::optional<RowGeometry>> places(static_cast<std::size_t>(queueLength()));
    for (const auto& entry : rows) {
        const auto m = entry.toMap();
        bool ok = false;
        const int index = m.value(QStringLiteral("index")).toInt(&ok);
        if (!ok || index < 0 || index >= static_cast<int>(places.size())) continue;
        places[static_cast<std::size_t>(index)] = RowGeometry{m.value(QStringLiteral("top")).toDouble(),
                                                              m.value(QStringLiteral("height")).toDouble()};
    }
    setRowGeometry(listTop, std::move(places));
}

void QueueRowsController::setRowGeometry(double listTop, std::vector<std::optional<RowGeometry>> rows) {
    rows.resize(static_cast<std::size_t>(queueLength()));
    if (listTop_ == listTop && geometry_ == rows) return;
    listTop_ = listTop;
    geometry_ = std::move(rows);
    Q_EMIT geometryChanged();
}

void QueueRowsController::setDropHover(std::optional<std::int64_t> index, std::vector<DropHoverItem> items) {
    if (hoverIndex_ == index && hoverItems_ == items) return;
    hoverIndex_ = index;
    hoverItems_ = std::move(items);
    rebuild();
}

void QueueRowsController::setPendingDrop(std::optional<PendingDrop> drop) {
    if (tracker_.pendingDrop() == drop) return;
    tracker_.setPendingDrop(std::move(drop));
    rebuild();
    Q_EMIT pendingDropChanged();
}

}  // namespace korvanta::queue
