#include "ws/connection_controller.h"

#include "core/embedded_name.h"
#include "core/logging.h"
#include "platform/key_value_store.h"
#include "protocol/humanize_error.h"
#include "protocol/member_labels.h"
#include "state/device_id_provider.h"
#include "state/library_notifier.h"
#include "state/room_notifier.h"
#include "state/server_url_notifier.h"
#include "state/session_notifiers.h"
#include "ws/push_dispatch.h"
#include "ws/ws_client.h"

#include <QDebug>
#include <QSysInfo>

#include <algorithm>

namespace korvanta {

namespace {

const QString kSessionExpired = QStringLiteral("Your session expired — please sign in again.");
constexpr auto kFallbackAppVersion = "0.0.1";

QCoro::Task<> nothing() {
    co_return;
}

QString fromStd(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The "os" of the hello: the platform name, a hyphen and its version text.
std::string detectOs() {
#ifdef Q_OS_WIN
    return "windows-" + QSysInfo::prettyProductName().toStdString();
#else
    return (QSysInfo::productType() + QLatin1Char('-') + QSysInfo::prettyProductName()).toStdString();
#endif
}

QCoro::Task<> writeLastRoomId(KeyValueStore* store, std::optional<std::string> roomId) {
    try {
        if (roomId && !roomId->empty()) {
            co_await store->write(QString::fromLatin1(kLastRoomIdKey), fromStd(*roomId));
        } else {
            co_await store->remove(QString::fromLatin1(kLastRoomIdKey));
        }
    } catch (const std::exception& error) {
        qCDebug(lcSession).noquote() << "[session] could not store the last room:" << error.what();
    }
}

}  // namespace

ConnectionController::ConnectionController(Clock& clock, KeyValueStore& store, ServerUrlNotifier& serverUrl,
                                           DeviceIdProvider& deviceId,
                                           AsyncProvider<std::optional<Session>>& initialSession,
                                           Notifiers notifiers, Hooks hooks, QObject* parent)
    : Notifier(parent),
      clock_(clock),
      store_(store),
      serverUrl_(serverUrl),
      deviceId_(deviceId),
      initialSession_(initialSession),
      n_(notifiers),
      hooks_(std::move(hooks)) {
    // Connected here, before any client of the session watches the URL: the
    // session is gone by the time they rebuild for the new server.
    connect(&serverUrl_, &Notifier::changed, this, &ConnectionController::onServerUrlChanged);
}

ConnectionController::~ConnectionController() {
    disposed_ = true;
    reconnectTimer_.cancel();
    autoConnectTimer_.cancel();
    if (client_) {
        client_->cancelListen();
        client_->close();
    }
}

void ConnectionController::setState(ConnectionState state) {
    state_ = std::move(state);
    Q_EMIT changed();
}

std::string ConnectionController::appVersionText() const {
    if (hooks_.appVersion) {
        if (auto version = hooks_.appVersion()) return *version;
    }
    return kFallbackAppVersion;
}

// --- start ---------------------------------------------------------------

void ConnectionController::scheduleAutoConnect() {
    autoConnectTimer_ = clock_.singleShot(0, [this] { tryAutoConnect(this); });
}

QCoro::Task<> ConnectionController::tryAutoConnect(QPointer<ConnectionController> self) {
    auto idleWithoutSession = [&self] {
        return self && !self->disposed_ && !self->session_ &&
               self->state_.status == ConnectionState::Status::idle;
    };
    if (!idleWithoutSession()) co_return;
    std::optional<Session> session;
    try {
        session = co_await self->initialSession_.get();
    } catch (const std::exception& error) {
        qCDebug(lcSession).noquote() << "[session] the stored session could not be read:" << error.what();
        co_return;
    }
    if (!self || !session) co_return;
    co_await self->loadLastRoomId();
    // A sign-in during the reads wins over the stored session.
    if (!idleWithoutSession()) co_return;
    co_await self->start(std::move(*session));
}

QCoro::Task<> ConnectionController::loadLastRoomId() {
    QPointer<ConnectionController> self(this);
    std::optional<std::string> roomId;
    try {
        const auto stored = co_await store_.read(QString::fromLatin1(kLastRoomIdKey));
        if (stored && !stored->isEmpty()) roomId = stored->toStdString();
    } catch (const std::exception&) {
        // A failed read counts as no room.
    }
    if (!self) co_return;
    lastRoomId_ = roomId;
    if (!pendingRoomId_) pendingRoomId_ = roomId;
}

void ConnectionController::setLastRoomId(std::optional<std::string> roomId) {
    if (roomId && roomId->empty()) roomId.reset();
    if (roomId == lastRoomId_) return;
    lastRoomId_ = roomId;
    writeLastRoomId(&store_, std::move(roomId));
}

// --- session -------------------------------------------------------------

QCoro::Task<> ConnectionController::start(Session session) {
    using Status = ConnectionState::Status;
    if (state_.status != Status::idle && state_.status != Status::disconnected) return nothing();
    session_ = std::move(session);
    stopped_ = false;
    attempt_ = 0;
    reconnectTimer_.cancel();
    return open(this);
}

QCoro::Task<> ConnectionController::open(QPointer<ConnectionController> self) {
    if (!self || self->opening_ || !self->session_) co_return;
    self->opening_ = true;
    self->dropHandled_ = false;
    const unsigned generation = self->sessionGeneration_;
    // Everything that forgets or restarts the session raises the generation;
    // an attempt that awaited across that must not go on for it.
    auto stale = [&self, generation] {
        return !self || self->disposed_ || self->sessionGeneration_ != generation || !self->session_;
    };
    {
        ConnectionState state = self->state_;
        state.status = ConnectionState::Status::connecting;
        state.clearNotice();
        if (auto oversize = std::exchange(self->oversizeNotice_, std::nullopt)) state.setNotice(*oversize);
        state.bearerToken = self->session_->sessionToken;
        self->setState(std::move(state));
    }

    QPointer<WsClient> client;
    try {
        co_await self->serverUrl_.load();
        if (stale()) co_return;
        const QString url = self->serverUrl_.value();
        if (self->session_->server.isEmpty()) self->session_->server = url;
        if (!self->sessionBelongsHere(url)) {
            self->signOutForOtherServer();
            co_return;
        }
        const QString deviceId = co_await self->deviceId_.get();
        if (stale()) co_return;
        {
            ConnectionState state = self->state_;
            state.deviceId = deviceId;
            self->setState(std::move(state));
        }

        client = new WsClient(url, self->clock_, self.data());
        co_await client->connect();
        if (stale()) {
            if (client) {
                client->close();
                client->deleteLater();
            }
            co_return;
        }

        ConnectionController* controller = self.data();
        controller->client_ = client.data();
        client->listen({
            [controller](protocol::ServerToClientMessage&& message) {
                controller->onMessage(std::move(message));
            },
            [controller](const QString& error) { controller->onUndecodableFrame(error); },
            // A frame that is not text is the server's fault, not a crash
            // of this app: the log holds it, the crash report does not.
            [](const QString& error) {
                qCDebug(lcSession).noquote() << "[session] dropped a frame:" << error;
            },
            [controller](const QString& error) { controller->handleDrop(error); },
            [controller] { controller->handleDrop(std::nullopt); },
            // A message over the limit ends the connection after a welcome
            // too, where a drop is retried unsaid: this one is said, as the
            // reconnect may well meet the same message again.
            [controller](const QString& error) {
                const bool said = !controller->welcomed_;
                controller->handleDrop(error);
                if (controller->disposed_ || !controller->session_) return;
                if (!said) controller->showNotice(error);
                if (controller->state_.status == ConnectionState::Status::connecting)
                    controller->oversizeNotice_ = error;
            },
        });
        {
            ConnectionState state = controller->state_;
            state.status = ConnectionState::Status::authenticating;
            controller->setState(std::move(state));
        }

        const Session& session = *controller->session_;
        const protocol::Device device{deviceId.toStdString(), protocol::DeviceKind::desktop, detectOs(),
                                      controller->appVersionText()};
        if (session.sessionToken) {
            client->send(protocol::Hello(device, protocol::HelloAuth{session.sessionToken->toStdString()}));
        } else {
            client->send(
                protocol::Hello(device, protocol::HelloDevAuth{session.user.id.toStdString(),
                                                               session.user.displayName.toStdString()}));
        }
    } catch (const std::exception& error) {
        if (stale()) {
            if (client && (!self || client.data() != self->client_)) {
                client->close();
                client->deleteLater();
            }
            co_return;
        }
        if (client && client.data() != self->client_) {
            client->close();
            client->deleteLater();
        }
        self->handleDrop(QString::fromUtf8(error.what()));
    }
}

void ConnectionController::releaseClient() {
    if (!client_) return;
    WsClient* client = std::exchange(client_, nullptr);
    client->cancelListen();
    client->close();
    client->deleteLater();
}

void ConnectionController::handleDrop(std::optional<QString> reason) {
    if (dropHandled_) return;
    dropHandled_ = true;
    opening_ = false;
    releaseClient();
    if (!stopped_ && session_) {
        if (const auto& room = n_.room.value()) pendingRoomId_ = room->id;
    }
    n_.room.clear();
    n_.roomList.clear();
    n_.roomPlayback.clear();
    if (disposed_) return;
    if (stopped_ || !session_) {
        ConnectionState state = state_;
        state.status = ConnectionState::Status::disconnected;
        if (auto text = userFacingConnectionError(reason)) state.lastError = *text;
        state.lastNoticeTone = AppNoticeTone::error;
        setState(std::move(state));
        return;
    }
    scheduleReconnect(reason);
}

void ConnectionController::scheduleReconnect(std::optional<QString> reason) {
    ConnectionState state = state_;
    if (!welcomed_ && attempt_ >= 3) {
        state.status = ConnectionState::Status::disconnected;
        if (auto text = userFacingConnectionError(reason)) state.lastError = *text;
        state.lastNoticeTone = AppNoticeTone::error;
        setState(std::move(state));
        return;
    }
    const int previous = attempt_;
    attempt_ = previous + 1;
    state.status = ConnectionState::Status::connecting;
    state.setNotice(welcomed_ ? std::nullopt : userFacingConnectionError(reason));
    state.reconnectAttempt = welcomed_ ? attempt_ : 0;
    setState(std::move(state));
    const auto delay = kReconnectDelaysMs[std::min(previous, 5)];
    reconnectTimer_ = clock_.singleShot(delay, [this] {
        if (disposed_ || stopped_ || !session_) return;
        open(this);
    });
}

std::optional<QString> ConnectionController::userFacingConnectionError(const std::optional<QString>& reason) {
    if (!reason) return std::nullopt;
    return QString::fromStdString(protocol::userFacingConnectionError(reason->toStdString()));
}

bool ConnectionController::isFatalAuthError(const std::string& code) {
    return code == "invalid_session" || code == "user_not_found" || code == "missing_auth" ||
           code == "dev_auth_disabled";
}

void ConnectionController::forgetSession() {
    session_.reset();
    oversizeNotice_.reset();
    attempt_ = 0;
    welcomed_ = false;
    pendingRoomId_.reset();
    pendingJoinRequestId_.reset();
    setLastRoomId(std::nullopt);
    ++sessionGeneration_;
}

void ConnectionController::stopAndLeaveRoom() {
    stopped_ = true;
    dropHandled_ = true;
    opening_ = false;
    reconnectTimer_.cancel();
    forgetSession();
    releaseClient();
    n_.room.clear();
    n_.roomList.clear();
}

void ConnectionController::retryNow() {
    if (disposed_ || stopped_ || !session_ || !reconnectTimer_.active()) return;
    reconnectTimer_.cancel();
    open(this);
}

QCoro::Task<> ConnectionController::restartConnection() {
    if (!session_) return nothing();
    stopped_ = false;
    attempt_ = 0;
    reconnectTimer_.cancel();
    if (client_) {
        // Ending the held socket takes the drop path: a reconnect after 1 s.
        releaseClient();
        handleDrop(std::nullopt);
        return nothing();
    }
    // No socket held (a reconnect pending, given up, or an attempt still
    // opening): start over at once, so the session does not sit in
    // "connecting" with nothing scheduled. An attempt still opening belongs
    // to the old URL and is abandoned.
    ++sessionGeneration_;
    opening_ = false;
    return open(this);
}

void ConnectionController::stop() {
    // The user goes before the room: whatever the room's clearing sets off
    // then finds nobody signed in, and nothing goes out with credentials
    // that are being forgotten.
    setState(ConnectionState{});
    stopAndLeaveRoom();
    n_.library.clear();
    n_.playlists.clear();
    n_.rounds.clear();
    n_.heats.clear();
    n_.socials.clear();
    n_.linkedAccounts.clear();
    n_.roomPlayback.clear();
    n_.youtubeBridge.clear();
    n_.appleMusicBridge.clear();
    initialSession_.invalidate();
}

bool ConnectionController::sessionBelongsHere(const QString& url) const {
    return !session_ || session_->server.isEmpty() || ServerUrlNotifier::normalized(session_->server) == url;
}

void ConnectionController::onServerUrlChanged() {
    if (disposed_ || sessionBelongsHere(serverUrl_.value())) return;
    signOutForOtherServer();
}

void ConnectionController::signOutForOtherServer() {
    qCDebug(lcSession).noquote() << "[session] the server changed; signing out of the previous one";
    if (hooks_.signOut) {
        hooks_.signOut();
        if (!session_) return;
    }
    stop();
    if (hooks_.forgetStoredSession) hooks_.forgetStoredSession();
}

void ConnectionController::showNotice(const QString& text, AppNoticeTone tone) {
    ConnectionState state = state_;
    state.setNotice(text, tone);
    setState(std::move(state));
}

void ConnectionController::clearError() {
    oversizeNotice_.reset();
    if (!state_.lastError) return;
    ConnectionState state = state_;
    state.clearNotice();
    setState(std::move(state));
}

// --- the hooks of the room's requests ---------------------------------------

bool ConnectionController::send(const protocol::ClientToServerMessage& message) {
    if (!client_) return false;
    try {
        client_->send(message);
        return true;
    } catch (const std::exception& error) {
        qCDebug(lcSession).noquote() << "[session] could not send" << QString::fromStdString(message.type())
                                     << error.what();
        return false;
    }
}

bool ConnectionController::canSend() const {
    return client_ != nullptr && !client_->isClosed();
}

void ConnectionController::forgetRoom() {
    pendingRoomId_.reset();
    setLastRoomId(std::nullopt);
}

void ConnectionController::leftRoom(std::string roomId, std::string leaveRequestId) {
    leftRoom_ = LeftRoom{std::move(roomId), std::move(leaveRequestId)};
}

void ConnectionController::joiningRoom(const std::string& roomId) {
    if (leftRoom_ && leftRoom_->roomId == roomId) leftRoom_.reset();
}

// --- dispatch ------------------------------------------------------------

void ConnectionController::onMessage(protocol::ServerToClientMessage&& message) {
    using namespace protocol;
    if (const auto* welcome = message.as<Welcome>()) return onWelcome(*welcome);
    if (leftRoom_) {
        // The server's answer to the leave comes after every state it sent
        // before taking it; what it sends of that room from then on is news.
        const auto* ack = message.as<Ack>();
        const auto* error = message.as<ErrorMsg>();
        if ((ack && ack->id == leftRoom_->requestId) || (error && error->id == leftRoom_->requestId))
            leftRoom_.reset();
    }
    if (const auto* error = message.as<ErrorMsg>()) return onError(*error);
    if (const auto* exit = message.as<RoomExit>()) return onRoomExit(*exit);
    if (leftRoom_) {
        const auto* stale = message.as<RoomState>();
        const auto* playback = message.as<RoomPlaybackState>();
        if ((stale && stale->room.id == leftRoom_->roomId) || (playback && playback->roomId == leftRoom_->roomId)) {
            qCDebug(lcSession).noquote() << "[session] dropped a state of the room just left";
            return;
        }
    }
    if (const auto* roomState = message.as<RoomState>()) {
        // The room is back: a rejoin waits for nothing more.
        pendingJoinRequestId_.reset();
        setLastRoomId(roomState->room.id);
        // The device is in a room again: what was said of the room it lost
        // goes, whatever this one's id. A server started afresh hands out
        // its ids again, so the next room may carry the lost one's.
        const bool endedRoomSaid = endedRoomNotice_ && state_.lastError == endedRoomNotice_->text;
        endedRoomNotice_.reset();
        if (state_.lastErrorCode || endedRoomSaid) {
            ConnectionState state = state_;
            state.clearNotice();
            setState(std::move(state));
        }
    }
    deliverPush(n_, std::move(message));
}

void ConnectionController::onWelcome(const protocol::Welcome& welcome) {
    opening_ = false;
    welcomed_ = true;
    // A new connection: the server counts it in no room.
    leftRoom_.reset();
    attempt_ = 0;
    ConnectionState state = state_;
    state.status = ConnectionState::Status::ready;
    state.user = welcome.user;
    state.connId = fromStd(welcome.connectionId);
    state.reconnectAttempt = 0;
    if (welcome.protocolVersion) state.serverProtocolVersion = *welcome.protocolVersion;
    setState(std::move(state));

    if (welcome.serverProtocolVersion() > 1) send(protocol::ClientInfo(appVersionText()));

    const auto roomId = std::exchange(pendingRoomId_, std::nullopt);
    if (!roomId) return;
    // A join from a link decides the room; the remembered one is dropped.
    if (hooks_.pendingJoinWaiting && hooks_.pendingJoinWaiting()) return;
    const protocol::JoinRoom join(*roomId);
    pendingJoinRequestId_ = join.id;
    send(join);
}

void ConnectionController::onError(const protocol::ErrorMsg& error) {
    // A failed automatic rejoin: the room is gone. Its own error text would
    // speak of a join the user never asked for; the devices say what a
    // closed room says, and forget the room as a closed one is forgotten.
    if (error.id && pendingJoinRequestId_ && *error.id == *pendingJoinRequestId_) {
        pendingJoinRequestId_.reset();
        endedRoomNotice_ =
            EndedRoomNotice{lastRoomId_.value_or(std::string()), QStringLiteral("This room was closed.")};
        setLastRoomId(std::nullopt);
        // Whoever held on to the room for the rejoin learns it is not coming back.
        n_.room.clear();
        n_.roomPlayback.clear();
        ConnectionState state = state_;
        state.lastError = endedRoomNotice_->text;
        state.lastNoticeTone = AppNoticeTone::info;
        setState(std::move(state));
        return;
    }
    if (state_.status == ConnectionState::Status::authenticating && isFatalAuthError(error.code)) {
        // The refused credentials are dropped before the room is cleared, so
        // nothing derived from the room asks the server with them again.
        ConnectionState state;
        state.lastError = kSessionExpired;
        // Gone before anyone hears of the change: a sign-in waiting for the
        // session to settle must see "idle, no session", or it waits forever.
        session_.reset();
        setState(std::move(state));
        stopAndLeaveRoom();
        n_.roomPlayback.clear();
        if (hooks_.forgetStoredSession) hooks_.forgetStoredSession();
        initialSession_.invalidate();
        return;
    }
    ConnectionState state = state_;
    state.setNotice(fromStd(error.message), AppNoticeTone::error, fromStd(error.code));
    setState(std::move(state));
}

void ConnectionController::onRoomExit(const protocol::RoomExit& exit) {
    pendingRoomId_.reset();
    pendingJoinRequestId_.reset();
    setLastRoomId(std::nullopt);
    n_.room.clear();
    n_.roomPlayback.clear();
    ConnectionState state = state_;
    if (exit.reason == protocol::RoomExitReason::closed) {
        state.lastError = QStringLiteral("This room was closed.");
        state.lastNoticeTone = AppNoticeTone::info;
    } else {
        QString text = QStringLiteral("You were disconnected from the room");
        if (auto name = protocol::cleanMemberDisplayName(exit.byDisplayName)) {
            text += QStringLiteral(" by ") + embeddedName(*name);
        }
        state.lastError = text + QLatin1Char('.');
        state.lastNoticeTone = AppNoticeTone::warning;
    }
    endedRoomNotice_ = EndedRoomNotice{exit.roomId, *state.lastError};
    setState(std::move(state));
}

void ConnectionController::onUndecodableFrame(const QString& error) {
    // Skipped, not a reason to drop: a server that repeats the frame after
    // every welcome would otherwise keep the session in a reconnect loop.
    qCDebug(lcSession).noquote() << "[session] skipped a frame that could not be decoded:" << error;
    if (hooks_.reportError) hooks_.reportError(QStringLiteral("Undecodable server frame: ") + error);
}

}  // namespace korvanta
