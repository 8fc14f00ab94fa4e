#pragma once

#include "core/async_provider.h"
#include "core/notifier.h"
#include "platform/clock.h"
#include "state/connection_state.h"
#include "state/protocol_messages.h"
#include "state/session.h"

#include <QCoroTask>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace korvanta {

class KeyValueStore;
class ServerUrlNotifier;
class DeviceIdProvider;
class RoomNotifier;
class LibraryNotifier;
class RoomPlaybackNotifier;
class PlaybackCommandNotifier;
class WsClient;
template <class T>
class ListNotifier;
template <class T>
class NullableNotifier;

// The one session with the server: opens the socket with a hello, keeps it
// through drops with a back-off and dispatches every push to its notifier.
// The room's requests go out through it (SessionRoomCommands). Its state
// tells every screen the phase of the session and which notice to show.
class ConnectionController final : public Notifier {
    Q_OBJECT
public:
    // The notifiers the session fills and clears.
    struct Notifiers {
        RoomNotifier& room;
        ListNotifier<protocol::RoomSummary>& roomList;
        LibraryNotifier& library;
        ListNotifier<protocol::Playlist>& playlists;
        ListNotifier<protocol::RoundTemplate>& rounds;
        ListNotifier<protocol::HeatTemplate>& heats;
        ListNotifier<protocol::SocialTemplate>& socials;
        ListNotifier<protocol::LinkedAccount>& linkedAccounts;
        RoomPlaybackNotifier& roomPlayback;
        PlaybackCommandNotifier& playbackCommand;
        NullableNotifier<protocol::YouTubeBridgeState>& youtubeBridge;
        NullableNotifier<protocol::AppleMusicBridgeState>& appleMusicBridge;
    };

    // Services of other parts of the app, each optional. Left empty, the
    // session does the nearest sound thing (noted per hook).
    struct Hooks {
        // Forgets the stored session when the server refuses its credentials
        // (the session store); default: the stored session stays.
        std::function<QCoro::Task<>()> forgetStoredSession;
        // A join from a link waits, so the remembered room is not rejoined.
        std::function<bool()> pendingJoinWaiting;
        // The running application's version; "0.0.1" when absent.
        std::function<std::optional<std::string>()> appVersion;
        // Errors nobody else handles (crash reporter).
        std::function<void(const QString&)> reportError;
        // The app's sign-out, run when the server URL moves away from the
        // session's server; it must drop the session (stop()) before it
        // first waits. Default: stop() and forget the stored session.
        std::function<void()> signOut;
    };

    ConnectionController(Clock& clock, KeyValueStore& store, ServerUrlNotifier& serverUrl,
                         DeviceIdProvider& deviceId, AsyncProvider<std::optional<Session>>& initialSession,
                         Notifiers notifiers, Hooks hooks = {}, QObject* parent = nullptr);
    ~ConnectionController() override;

    const ConnectionState& state() const { return state_; }

    // Tries the stored session once the event loop runs (start-up).
    void scheduleAutoConnect();

    // --- session -------------------------------------------------------
    // Keeps the session and opens the connection with it. The session is
    // bound to its server (`Session::server`, or the server URL when it is
    // first opened): its credentials never go to another one, and a change
    // of the server URL signs the user out before anyone else hears of it.
    QCoro::Task<> start(Session session);
    void retryNow();
    QCoro::Task<> restartConnection();
    // Ends the session: no user, no room, no socket, every pushed value
    // cleared. The stored session is the session store's to forget.
    void stop();
    void clearError();
    // A notice for the user that belongs to no phase of the session (a
    // sign-out that could not clear everything).
    void showNotice(const QString& text, AppNoticeTone tone = AppNoticeTone::warning);
    // The session being kept, if any (REST clients read its credentials).
    const std::optional<Session>& session() const { return session_; }
    // A drop cleared the room and the session will join it again: the room
    // is absent only for the gap (the master's music plays through it).
    bool rejoiningRoom() const {
        return !stopped_ && !disposed_ && session_.has_value() &&
               (pendingRoomId_.has_value() || pendingJoinRequestId_.has_value());
    }

    // --- the hooks of the room's requests (SessionRoomCommands) ----------
    // Sends on the current socket; without one, nothing. True when the
    // frame was written, for callers that tell the user what happened.
    bool send(const protocol::ClientToServerMessage& message);
    // A socket is held that send() can write on: false from a drop until the
    // next connection opens, while the reconnect card shows.
    bool canSend() const;
    // The user left or closed the room: the room remembered for the next
    // start and the one waiting to be rejoined after a drop are forgotten.
    void forgetRoom();
    // The user left `roomId` with the request `leaveRequestId`: a state of
    // that room the server sent before it took the leave (on a slow link,
    // seconds of them may still be on their way) would put the device back
    // in a room the server no longer counts it in. Such states are dropped
    // until the server answers the leave, the user joins that room again or
    // a new connection starts.
    void leftRoom(std::string roomId, std::string leaveRequestId);
    // The user asked to join `roomId`: its states are the room again.
    void joiningRoom(const std::string& roomId);

    // Reconnect delays, indexed by the count of reconnects so far.
    static constexpr std::int64_t kReconnectDelaysMs[] = {1000, 2000, 5000, 10000, 20000, 30000};

private:
    static QCoro::Task<> tryAutoConnect(QPointer<ConnectionController> self);
    static QCoro::Task<> open(QPointer<ConnectionController> self);
    QCoro::Task<> loadLastRoomId();
    void setLastRoomId(std::optional<std::string> roomId);
    void handleDrop(std::optional<QString> reason);
    void scheduleReconnect(std::optional<QString> reason);
    static std::optional<QString> userFacingConnectionError(const std::optional<QString>& reason);
    static bool isFatalAuthError(const std::string& code);
    void forgetSession();
    void releaseClient();
    // No reconnect, no session, no socket, and no room shown: the common
    // start of a sign-out and of a refused authentication.
    void stopAndLeaveRoom();
    void setState(ConnectionState state);
    std::string appVersionText() const;

    // Dispatch of the server's messages.
    void onMessage(protocol::ServerToClientMessage&& message);
    void onWelcome(const protocol::Welcome& welcome);
    void onError(const protocol::ErrorMsg& error);
    void onRoomExit(const protocol::RoomExit& exit);
    void onUndecodableFrame(const QString& error);
    void onServerUrlChanged();
    bool sessionBelongsHere(const QString& url) const;
    void signOutForOtherServer();

    Clock& clock_;
    KeyValueStore& store_;
    ServerUrlNotifier& serverUrl_;
    DeviceIdProvider& deviceId_;
    AsyncProvider<std::optional<Session>>& initialSession_;
    Notifiers n_;
    Hooks hooks_;

    ConnectionState state_;
    WsClient* client_ = nullptr;
    std::optional<Session> session_;
    int attempt_ = 0;
    bool welcomed_ = false;
    TimerHandle reconnectTimer_;
    TimerHandle autoConnectTimer_;
    bool stopped_ = false;
    std::optional<std::string> pendingRoomId_;
    std::optional<std::string> pendingJoinRequestId_;
    // A notice about a room that ended for this device (closed, gone at the
    // rejoin, or left by force) and that room's id: it speaks of the past
    // once a room's state arrives again, and goes then.
    struct EndedRoomNotice {
        std::string roomId;
        QString text;
    };
    std::optional<EndedRoomNotice> endedRoomNotice_;
    // The room just left and the leave not yet answered (leftRoom).
    struct LeftRoom {
        std::string roomId;
        std::string requestId;
    };
    std::optional<LeftRoom> leftRoom_;
    // The refusal of a message over the app's limit, said where the device
    // lands: carried over the reconnect it caused (which starts by clearing
    // the last attempt's notice), so it stays in the room it rejoins or the
    // lobby it comes back to, until the user closes it.
    std::optional<QString> oversizeNotice_;
    std::optional<std::string> lastRoomId_;
    bool dropHandled_ = false;
    bool disposed_ = false;
    bool opening_ = false;
    // Raised by everything that forgets or restarts the session, so an
    // attempt that awaited across it knows it is stale.
    unsigned sessionGeneration_ = 0;
};

inline constexpr auto kLastRoomIdKey = "last_room_id";

}  // namespace korvanta
