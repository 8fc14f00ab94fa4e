#include "queue_dialog_models.h"

#include "core/embedded_name.h"
#include "queue_format.h"
#include "queue_texts.h"
#include "ui/route_stack.h"

#include <QDebug>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QVariant>

#include <algorithm>
#include <cstdio>

namespace korvanta::queue {

namespace {

// An object that goes when `signal` fires, given to a picker as its
// lifetime: the picker closes with what it was picking for.
template <typename Sender, typename Signal>
QPointer<QObject> scopeEndingOn(Sender* sender, Signal signal) {
    auto* scope = new QObject(sender);
    QObject::connect(sender, signal, scope, [scope] { delete scope; });
    return scope;
}

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

QString minutesSeconds(double seconds) {
    return qs(formatDurationSec(seconds));
}

QString oneDecimalSeconds(double seconds) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f s", seconds);
    return QString::fromLatin1(buffer);
}

// Follows the room while the model lives.
void followRoom(const WatchedRoom& room, QObject* receiver, std::function<void()> slot) {
    if (room.changes) QObject::connect(room.changes, &Notifier::changed, receiver, std::move(slot));
}

}  // namespace

// --- the route --------------------------------------------------------------------

QueueDialogRoute::QueueDialogRoute(RouteStack* routes, QString name, QObject* parent)
    : DialogRoute(routes, std::move(name), OwnedBy{parent}) {}

QueueDialogRoute::QueueDialogRoute(RouteStack* routes, QString name, QueuePopup popup, QObject* parent)
    : DialogRoute(routes, std::move(name), OwnedBy{parent}), popup_(popup) {}

void QueueDialogRoute::setAvailableWidth(double width) {
    if (width == availableWidth_) return;
    availableWidth_ = width;
    Q_EMIT widthChanged();
}

void QueueDialogRoute::setSubjectPresent(bool present) {
    gone_ = !present;
    if (!gone_ || closePending_) return;
    // After the frame: the view has drawn the state that took the subject
    // away, and a close requested in the same turn by the user wins.
    closePending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            closePending_ = false;
            if (!gone_) return;
            if (isOpen() && !roomLeft_ && !saidGone_ && sayGone_) {
                saidGone_ = true;
                if (const QString line = goneLine(); !line.isEmpty()) sayGone_(line);
            }
            if (isOpen()) {
                closeIfTop();
            } else {
                Q_EMIT closeRequested();
            }
        },
        Qt::QueuedConnection);
}

// --- the per-song sheet ---------------------------------------------------------

QueueItemSettingsModel::QueueItemSettingsModel(WatchedRoom room, QueueCommands& commands, RouteStack* routes,
                                               QString itemId, QString httpBase, QObject* parent)
    : QueueDialogRoute(routes, QStringLiteral("queue-item-settings"), QueuePopup::itemSettings, parent),
      room_(std::move(room)),
      vm_(commands, itemId.toStdString()),
      httpBase_(std::move(httpBase)) {
    followRoom(room_, this, [this] { onRoom(); });
    onRoom();
}

void QueueItemSettingsModel::onRoom() {
    // Away while the connection rejoins it: the sheet keeps what it shows.
    if (!room_()) {
        away_ = true;
        return;
    }
    // Back: a change made meanwhile never reached the room, so the sheet
    // shows what the room holds, not what the user last set.
    if (away_) {
        away_ = false;
        vm_.takeRoomValuesAgain();
    }
    const bool gone = vm_.applyRoom(room_().get());
    if (!gone) shownTitle_ = title();
    setSubjectPresent(!gone);
    Q_EMIT changed();
}

QString QueueItemSettingsModel::goneLine() const {
    return shownTitle_.isEmpty() ? QStringLiteral("The song was removed from the queue on another device.")
                                 : QStringLiteral("\"%1\" was removed from the queue on another device.")
                                       .arg(embeddedName(shownTitle_));
}

QString QueueItemSettingsModel::title() const {
    return vm_.item() ? qs((*vm_.item()->track)->title) : QString();
}

QString QueueItemSettingsModel::artist() const {
    return vm_.item() ? qs((*vm_.item()->track)->artist.value_or(std::string())) : QString();
}

QString QueueItemSettingsModel::coverUrl() const {
    return vm_.item() ? qs((*vm_.item()->track)->coverUrl.value_or(std::string())) : QString();
}

double QueueItemSettingsModel::fadeStartValue() const {
    return std::clamp(static_cast<double>(vm_.fadeStartMs()) / 1000.0, 0.0, 600.0);
}

QString QueueItemSettingsModel::fadeStartText() const {
    return minutesSeconds(fadeStartValue());
}

double QueueItemSettingsModel::fadeDurationValue() const {
    return std::clamp(static_cast<double>(vm_.fadeDurationMs()) / 1000.0, 0.0, 15.0);
}

QString QueueItemSettingsModel::fadeDurationText() const {
    return oneDecimalSeconds(fadeDurationValue());
}

void QueueItemSettingsModel::slideFadeStart(double seconds) {
    vm_.slideFadeStart(seconds);
    Q_EMIT changed();
}

void QueueItemSettingsModel::endFadeStart(double seconds) {
    vm_.endFadeStart(seconds);
    Q_EMIT changed();
}

void QueueItemSettingsModel::resetFadeStart() {
    vm_.resetFadeStart();
    Q_EMIT changed();
}

void QueueItemSettingsModel::slideFadeDuration(double seconds) {
    vm_.slideFadeDuration(seconds);
    Q_EMIT changed();
}

void QueueItemSettingsModel::endFadeDuration(double seconds) {
    vm_.endFadeDuration(seconds);
    Q_EMIT changed();
}

void QueueItemSettingsModel::resetFadeDuration() {
    vm_.resetFadeDuration();
    Q_EMIT changed();
}

void QueueItemSettingsModel::slideSpeed(double multiplier) {
    if (!vm_.speedEnabled()) return;
    vm_.slideSpeed(multiplier);
    Q_EMIT changed();
}

void QueueItemSettingsModel::endSpeed(double multiplier) {
    vm_.endSpeed(multiplier);
    Q_EMIT changed();
}

void QueueItemSettingsModel::resetSpeed() {
    vm_.resetSpeed();
    Q_EMIT changed();
}

void QueueItemSettingsModel::bumpBpm(int delta) {
    vm_.bumpBpm(delta);
    Q_EMIT changed();
}

void QueueItemSettingsModel::swapSong() {
    vm_.swapSong();
}

// --- fade defaults ----------------------------------------------------------------

FadeDialogModel::FadeDialogModel(WatchedRoom room, QueueCommands& commands, RouteStack* routes,
                                 QObject* parent)
    : QueueDialogRoute(routes, QStringLiteral("queue-fade"), QueuePopup::fade, parent),
      room_(std::move(room)),
      vm_(commands, *room_()) {}

QString FadeDialogModel::startText() const {
    return minutesSeconds(startValue());
}

QString FadeDialogModel::durationText() const {
    return oneDecimalSeconds(durationValue());
}

void FadeDialogModel::setStart(double seconds) {
    vm_.setStart(seconds);
    Q_EMIT changed();
}

void FadeDialogModel::setDuration(double seconds) {
    vm_.setDuration(seconds);
    Q_EMIT changed();
}

void FadeDialogModel::save() {
    vm_.save(room_().get());
    closed();
    Q_EMIT closeRequested();
}

// --- break defaults --------------------------------------------------------------

FillerLibrary FillerSources::snapshot() const {
    return {library ? library->value().get() : nullptr, playlists ? &playlists->value() : nullptr};
}

SpacerDialogModel::SpacerDialogModel(WatchedRoom room, QueueCommands& commands, FillerSources sources,
                                     RouteStack* routes, QObject* parent)
    : QueueDialogRoute(routes, QStringLiteral("queue-spacer"), QueuePopup::spacer, parent),
      room_(std::move(room)),
      vm_(commands, *room_(), sources.snapshot()),
      sources_(sources) {}

QString SpacerDialogModel::lengthText() const {
    return minutesSeconds(lengthValue());
}

bool SpacerDialogModel::sameSong() const {
    return vm_.filler().isFolder() && vm_.filler().sameSong();
}

void SpacerDialogModel::setLength(double seconds) {
    vm_.setLength(seconds);
    Q_EMIT changed();
}

void SpacerDialogModel::setVolume(double percent) {
    vm_.setVolume(percent);
    Q_EMIT changed();
}

void SpacerDialogModel::setSameSong(bool sameSong) {
    vm_.setSameSong(sameSong);
    Q_EMIT changed();
}

void SpacerDialogModel::pickFiller(QQuickItem* host) {
    runPicker(host);
}

QCoro::Task<> SpacerDialogModel::runPicker(QPointer<QQuickItem> host) {
    if (!sources_.library || !sources_.playlists) co_return;
    QPointer<SpacerDialogModel> self(this);
    QPointer<QObject> roomScope = scopeEndingOn(this, &QueueDialogRoute::roomLeft);
    auto picked = co_await showFillerPicker(host, *sources_.library, *sources_.playlists, vm_.filler(), roomScope);
    delete roomScope.data();
    if (self) self->applyPick(std::move(picked));
}

void SpacerDialogModel::applyPick(std::optional<FillerPick> pick) {
    vm_.pick(std::move(pick));
    Q_EMIT changed();
}

void SpacerDialogModel::clearFiller() {
    vm_.clearFiller();
    Q_EMIT changed();
}

void SpacerDialogModel::save() {
    vm_.save(room_().get());
    closed();
    Q_EMIT closeRequested();
}

// --- one break ----------------------------------------------------------------------

BreakSettingsModel::BreakSettingsModel(WatchedRoom room, QueueCommands& commands,
                                       const protocol::QueueItem& item, FillerSources sources,
                                       RouteStack* routes, QObject* parent)
    : QueueDialogRoute(routes, QStringLiteral("queue-break-settings"), QueuePopup::breakSettings, parent),
      room_(std::move(room)),
      vm_(commands, item, room_().get(), sources.snapshot()),
      sources_(sources) {
    // The room's filler and volume follow the room and the library it names.
    followRoom(room_, this, [this] { onRoom(); });
    if (sources_.library) connect(sources_.library, &Notifier::changed, this, &BreakSettingsModel::onRoom);
    if (sources_.playlists)
        connect(sources_.playlists, &Notifier::changed, this, &BreakSettingsModel::onRoom);
}

void BreakSettingsModel::onRoom() {
    // Away while the connection rejoins it: the dialog keeps what it shows.
    const auto room = room_();
    if (!room) return;
    setSubjectPresent(!vm_.applyRoom(room.get(), sources_.snapshot()));
    Q_EMIT changed();
}

QString BreakSettingsModel::goneLine() const {
    return QStringLiteral("The break was removed from the queue on another device.");
}

QString BreakSettingsModel::modeDescription() const {
    switch (vm_.mode()) {
        case protocol::SpacerMode::silent:
            return QStringLiteral("A timed, silent gap between songs.");
        case protocol::SpacerMode::filler:
            return QStringLiteral("A timed gap that plays filler music.");
        case protocol::SpacerMode::clap:
            break;
    }
    return QStringLiteral(
        "Waits for an audible clap, then plays the next song. The master device listens on its microphone "
        "(no "
        "filler plays, so the clap is heard clearly).");
}

QString BreakSettingsModel::fillerNote() const {
    if (vm_.customFiller()) return QStringLiteral("A custom song is set for this break.");
    return QStringLiteral("Inheriting the room default (") + qs(vm_.roomFillerText()) + QStringLiteral(").");
}

bool BreakSettingsModel::sameSong() const {
    return vm_.filler().isFolder() && vm_.filler().sameSong();
}

QString BreakSettingsModel::volumeLabel() const {
    return vm_.customVolume() ? QStringLiteral("Filler volume (custom)") : QStringLiteral("Filler volume");
}

QString BreakSettingsModel::pickButtonLabel() const {
    return vm_.customFiller() ? QStringLiteral("Change…") : QStringLiteral("Pick a song for this break…");
}

void BreakSettingsModel::setMode(int mode) {
    if (mode < 0 || mode > static_cast<int>(protocol::SpacerMode::clap)) return;
    vm_.setMode(static_cast<protocol::SpacerMode>(mode));
    Q_EMIT changed();
}

void BreakSettingsModel::setLength(double seconds) {
    vm_.setLength(seconds);
    Q_EMIT changed();
}

void BreakSettingsModel::setVolume(double percent) {
    vm_.setVolume(percent);
    Q_EMIT changed();
}

void BreakSettingsModel::useRoomVolume() {
    vm_.useRoomVolume();
    Q_EMIT changed();
}

void BreakSettingsModel::setSameSong(bool sameSong) {
    vm_.setSameSong(sameSong);
    Q_EMIT changed();
}

void BreakSettingsModel::pickFiller(QQuickItem* host) {
    runPicker(host);
}

QCoro::Task<> BreakSettingsModel::runPicker(QPointer<QQuickItem> host) {
    if (!sources_.library || !sources_.playlists) co_return;
    QPointer<BreakSettingsModel> self(this);
    QPointer<QObject> roomScope = scopeEndingOn(this, &QueueDialogRoute::roomLeft);
    auto picked = co_await showFillerPicker(host, *sources_.library, *sources_.playlists, vm_.filler(), roomScope);
    delete roomScope.data();
    if (self) self->applyPick(std::move(picked));
}

void BreakSettingsModel::applyPick(std::optional<FillerPick> pick) {
    vm_.pick(std::move(pick));
    Q_EMIT changed();
}

void BreakSettingsModel::useRoomFiller() {
    vm_.useRoomFiller();
    Q_EMIT changed();
}

void BreakSettingsModel::fewer() {
    vm_.fewer();
    Q_EMIT changed();
}

void BreakSettingsModel::more() {
    vm_.more();
    Q_EMIT changed();
}

void BreakSettingsModel::save() {
    vm_.save();
    closed();
    Q_EMIT closeRequested();
}

// --- one round -------------------------------------------------------------------

RoundSheetModel::RoundSheetModel(WatchedRoom room, QueueCommands& commands, RouteStack* routes,
                                 QString roundId, QObject* parent)
    : QueueDialogRoute(routes, QStringLiteral("queue-round"), QueuePopup::roundSheet, parent),
      room_(std::move(room)),
      vm_(commands, roundId.toStdString()) {
    followRoom(room_, this, [this] { onRoom(); });
    onRoom();
}

void RoundSheetModel::onRoom() {
    // Away while the connection rejoins it: the sheet keeps what it shows.
    if (!room_()) return;
    setSubjectPresent(!vm_.applyRoom(room_().get()));
    Q_EMIT changed();
}

QString RoundSheetModel::goneLine() const {
    return QStringLiteral("\"%1\" was removed from the queue on another device.")
        .arg(embeddedName(vm_.title()));
}

QString RoundSheetModel::musicText() const {
    return minutesSeconds(std::clamp(musicValue(), 0.0, 600.0));
}

QString RoundSheetModel::breakText() const {
    return minutesSeconds(std::clamp(breakValue(), 0.0, 300.0));
}

void RoundSheetModel::slideMusic(double seconds) {
    vm_.slideMusic(seconds);
    Q_EMIT changed();
}

void RoundSheetModel::endMusic(double seconds) {
    vm_.endMusic(seconds);
    Q_EMIT changed();
}

void RoundSheetModel::slideBreak(double seconds) {
    vm_.slideBreak(seconds);
    Q_EMIT changed();
}

void RoundSheetModel::endBreak(double seconds) {
    vm_.endBreak(seconds);
    Q_EMIT changed();
}

// --- the social ------------------------------------------------------------------

SocialSheetModel::SocialSheetModel(WatchedRoom room, QueueCommands& commands, QString socialId, QString title,
                                   RouteStack* routes, QObject* parent)
    : QueueDialogRoute(routes, QStringLiteral("queue-social"), QueuePopup::socialSheet, parent),
      room_(std::move(room)),
      commands_(commands),
      socialId_(socialId.toStdString()),
      title_(std::move(title)) {
    runningAtOpen_ = stillRunning();
    followRoom(room_, this, [this] { onRoom(); });
}

bool SocialSheetModel::stillRunning() const {
    const auto room = room_();
    return room && room->activeSocial && room->activeSocial->instanceId == socialId_;
}

void SocialSheetModel::onRoom() {
    // Away while the connection rejoins it: the sheet stays.
    if (!room_() || !runningAtOpen_) return;
    setSubjectPresent(stillRunning());
}

void SocialSheetModel::stop(bool removeUpcoming) {
    if (!runningAtOpen_ || stillRunning()) commands_.stopSocial(removeUpcoming);
    closed();
    Q_EMIT closeRequested();
}

void SocialSheetModel::stopMixing() {
    stop(false);
}

void SocialSheetModel::stopAndClearUpcoming() {
    stop(true);
}

// --- the question --------------------------------------------------------------

ClearQueueModel::ClearQueueModel(WatchedRoom room, QueueCommands& commands, RouteStack* routes,
                                 QObject* parent)
    : QueueDialogRoute(routes, QStringLiteral("queue-clear"), QueuePopup::clearQueue, parent),
      room_(std::move(room)),
      commands_(commands) {
    const auto current = room_();
    message_ = qs(clearQueueMessage(current ? current->queue.size() : 0));
}

void ClearQueueModel::clear() {
    const auto current = room_();
    if (current && !current->queue.empty()) commands_.clearQueue();
    closed();
    Q_EMIT closeRequested();
}

// --- the factory -----------------------------------------------------------------

namespace {

QUrl viewUrl(const char* file) {
    return QUrl(QStringLiteral("qrc:/qt/qml/Korvanta/Queue/") + QLatin1String(file));
}

}  // namespace

QueueDialogsFactory::QueueDialogsFactory(Inputs inputs, QueueCommands& commands, RouteStack* routes,
                                         QObject* parent)
    : QObject(parent), in_(std::move(inputs)), commands_(commands), routes_(routes) {
    // QML reaches it through the panels; it belongs to start-up, not to them.
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
    // The popups outlive the room view through a reconnect; a room that is
    // not coming back (closed while away, left, a rejoin refused) takes them.
    followRoom(in_.room, this, [this] {
        if (!in_.room() && in_.rejoining && !in_.rejoining()) Q_EMIT roomGone();
    });
}

template <typename Model>
Model* QueueDialogsFactory::closingWithTheRoom(Model* model) {
    if (!model) return model;
    connect(this, &QueueDialogsFactory::roomGone, model, &QueueDialogRoute::roomGone);
    model->setGoneNotice(in_.tellGone);
    return model;
}

std::optional<protocol::QueueItem> QueueDialogsFactory::breakItem(const QString& itemId) const {
    const auto room = in_.room();
    if (!room) return std::nullopt;
    const std::string id = itemId.toStdString();
    const auto found = std::find_if(room->queue.begin(), room->queue.end(),
                                    [&](const protocol::QueueItem& item) { return item.id == id; });
    if (found == room->queue.end() || found->kind != protocol::QueueItemKind::spacer) return std::nullopt;
    return *found;
}

QString QueueDialogsFactory::socialTitle(const QString& socialId) const {
    const auto room = in_.room();
    return room ? qs(socialSheetTitle(*room, socialId.toStdString())) : QStringLiteral("Social");
}

QueueItemSettingsModel* QueueDialogsFactory::itemSettings(const QString& itemId, QObject* owner) {
    return closingWithTheRoom(
        new QueueItemSettingsModel(in_.room, commands_, routes_, itemId, in_.httpBase(), owner));
}

BreakSettingsModel* QueueDialogsFactory::breakSettings(const QString& itemId, QObject* owner) {
    const auto item = breakItem(itemId);
    if (!item) return nullptr;
    return closingWithTheRoom(
        new BreakSettingsModel(in_.room, commands_, *item, in_.fillers, routes_, owner));
}

FadeDialogModel* QueueDialogsFactory::fadeDialog(QObject* owner) {
    const auto room = in_.room();
    if (!room) return nullptr;
    return closingWithTheRoom(new FadeDialogModel(in_.room, commands_, routes_, owner));
}

SpacerDialogModel* QueueDialogsFactory::spacerDialog(QObject* owner) {
    const auto room = in_.room();
    if (!room) return nullptr;
    return closingWithTheRoom(new SpacerDialogModel(in_.room, commands_, in_.fillers, routes_, owner));
}

RoundSheetModel* QueueDialogsFactory::roundSheet(const QString& roundId, QObject* owner) {
    return closingWithTheRoom(new RoundSheetModel(in_.room, commands_, routes_, roundId, owner));
}

SocialSheetModel* QueueDialogsFactory::socialSheet(const QString& socialId, QObject* owner) {
    return closingWithTheRoom(
        new SocialSheetModel(in_.room, commands_, socialId, socialTitle(socialId), routes_, owner));
}

void QueueDialogsFactory::setDialogs(DialogHost* dialogs) {
    dialogs_ = dialogs;
    if (!dialogs) return;
    // Each model follows the room and the commands, never the panel: kept
    // with its model, the popup outlives a rebuilt panel.
    const auto add = [&](const char* kind, const char* file,
                         std::function<QObject*(const QVariantMap&)> make) {
        dialogs->addKind(QString::fromLatin1(kind),
                         {viewUrl(file), {}, DialogHost::Keep::withModel, std::move(make)});
    };
    const auto text = [](const QVariantMap& args, const char* key) {
        return args.value(QLatin1String(key)).toString();
    };
    add("queue-item-settings", "QueueItemSettingsSheet.qml",
        [this, text](const QVariantMap& args) { return itemSettings(text(args, "itemId"), nullptr); });
    add("queue-break-settings", "BreakSettingsDialog.qml",
        [this, text](const QVariantMap& args) { return breakSettings(text(args, "itemId"), nullptr); });
    add("queue-fade", "FadeDialog.qml", [this](const QVariantMap&) { return fadeDialog(nullptr); });
    add("queue-spacer", "SpacerDialog.qml", [this](const QVariantMap&) { return spacerDialog(nullptr); });
    add("queue-round", "RoundSheet.qml",
        [this, text](const QVariantMap& args) { return roundSheet(text(args, "groupId"), nullptr); });
    add("queue-social", "SocialSheet.qml",
        [this, text](const QVariantMap& args) { return socialSheet(text(args, "groupId"), nullptr); });
    add("queue-clear", "ClearQueueDialog.qml", [this](const QVariantMap&) -> QObject* {
        const auto room = in_.room();
        if (!room || room->queue.empty()) return nullptr;
        return closingWithTheRoom(new ClearQueueModel(in_.room, commands_, routes_, nullptr));
    });
    // The toolbar's menus hold no edit: each goes with the button that asked.
    const QUrl menus = viewUrl("QueueMenus.qml");
    dialogs->addKind(QStringLiteral("queue-play-type-menu"),
                     {menus, QStringLiteral("playType"), DialogHost::Keep::withAsker, {}});
    dialogs->addKind(QStringLiteral("queue-break-menu"),
                     {menus, QStringLiteral("breakActions"), DialogHost::Keep::withAsker, {}});
}

QObject* QueueDialogsFactory::openThrough(const char* kind, QQuickItem* over, const QVariantMap& args) {
    if (!dialogs_) {
        qWarning().noquote() << "[queue] no dialog host for" << kind;
        return nullptr;
    }
    return dialogs_->open(QString::fromLatin1(kind), over, args);
}

QObject* QueueDialogsFactory::openItemSettings(const QString& itemId, QQuickItem* over) {
    return openThrough("queue-item-settings", over, {{QStringLiteral("itemId"), itemId}});
}

QObject* QueueDialogsFactory::openBreakSettings(const QString& itemId, QQuickItem* over) {
    return openThrough("queue-break-settings", over, {{QStringLiteral("itemId"), itemId}});
}

QObject* QueueDialogsFactory::openFadeDialog(QQuickItem* over) {
    return openThrough("queue-fade", over, {});
}

QObject* QueueDialogsFactory::openSpacerDialog(QQuickItem* over) {
    return openThrough("queue-spacer", over, {});
}

QObject* QueueDialogsFactory::openGroupSettings(const QString& kind, const QString& groupId,
                                                QQuickItem* over) {
    if (kind == QLatin1String("social"))
        return openThrough("queue-social", over, {{QStringLiteral("groupId"), groupId}});
    if (kind == QLatin1String("round"))
        return openThrough("queue-round", over, {{QStringLiteral("groupId"), groupId}});
    return nullptr;
}

QObject* QueueDialogsFactory::openClearQueue(QQuickItem* over) {
    return openThrough("queue-clear", over, {});
}

QObject* QueueDialogsFactory::openPlayTypeMenu(QObject* toolbar, QQuickItem* over, QPointF corner) {
    if (!dialogs_ || !toolbar) return nullptr;
    return dialogs_->openWith(QStringLiteral("queue-play-type-menu"), toolbar, over,
                              {{QStringLiteral("anchorPoint"), corner}});
}

QObject* QueueDialogsFactory::openBreakMenu(QObject* toolbar, QQuickItem* over, QQuickItem* dialogs,
                                            QPointF corner) {
    if (!dialogs_ || !toolbar) return nullptr;
    return dialogs_->openWith(QStringLiteral("queue-break-menu"), toolbar, over,
                              {{QStringLiteral("anchorPoint"), corner},
                               {QStringLiteral("queueDialogs"), QVariant::fromValue(dialogs)}});
}

void QueueDialogsFactory::addSong(QQuickItem* host) {
    runAddSong(host);
}

QCoro::Task<> QueueDialogsFactory::runAddSong(QPointer<QQuickItem> host) {
    if (!in_.fillers.library || !in_.fillers.playlists) co_return;
    QPointer<QueueDialogsFactory> self(this);
    // The window's dialog host puts the picker on the route stack; a window
    // without one (a panel shown on its own) has it on the stack here.
    std::unique_ptr<QueueDialogRoute> route;
    if (!host || !DialogHost::forWindow(host->window())) {
        route = std::make_unique<QueueDialogRoute>(routes_, QStringLiteral("queue-add-song"), nullptr);
        route->opened();
    }
    // A room gone for good takes the sheet along, as it does the queue's
    // other sheets: a song picked then could only fail.
    QPointer<QObject> roomScope = scopeEndingOn(this, &QueueDialogsFactory::roomGone);
    const auto picked = co_await showLibrarySourcePicker(host, *in_.fillers.library, *in_.fillers.playlists,
                                                         LibrarySourcePickerConfig::addSong(), std::nullopt,
                                                         roomScope);
    delete roomScope.data();
    route.reset();
    // The pick is the room's, not the panel's: a panel rebuilt while the
    // sheet was open (a resize, a reconnect) still gets the song queued.
    if (!self || !picked) co_return;
    addPickedSong(self->commands_, *picked);
}

}  // namespace korvanta::queue
