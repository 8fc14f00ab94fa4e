#include "services/links/deep_link_bootstrap.h"

#include "core/logging.h"
#include "services/auth/session_controller.h"
#include "state/room_notifier.h"
#include "state/server_url_notifier.h"
#include "ws/connection_controller.h"
#include "ws/room_commands.h"

#include <QDebug>
#include <QPointer>

#include <exception>

namespace korvanta {

JoinContext ConnectionJoinSession::context() const {
    const ConnectionState& state = connection_.state();
    JoinContext context;
    context.serverUrl = serverUrl_.value();
    context.ready = state.status == ConnectionState::Status::ready;
    context.signedIn = state.user.has_value();
    if (room_.value()) context.currentRoomId = QString::fromStdString(room_.value()->id);
    return context;
}

QCoro::Task<> ConnectionJoinSession::signOut() {
    auto signOut = session_.signOut();
    co_await signOut;
}

void ConnectionJoinSession::setServerUrl(const QString& url) {
    serverUrl_.update(url);
}

QCoro::Task<> ConnectionJoinSession::restartConnection() {
    auto restart = connection_.restartConnection();
    co_await restart;
}

void ConnectionJoinSession::leaveRoom() {
    commands_.leaveRoom();
}

void ConnectionJoinSession::joinRoom(const QString& roomId) {
    commands_.joinRoom(roomId.toStdString());
}

DeepLinkBootstrap::DeepLinkBootstrap(PendingJoinNotifier& pending, JoinSession& session,
                                     Notifier& connectionState, QObject* parent)
    : QObject(parent), pending_(pending), session_(session) {
    connect(&pending_, &Notifier::changed, this, &DeepLinkBootstrap::schedule);
    connect(&connectionState, &Notifier::changed, this, &DeepLinkBootstrap::schedule);
}

void DeepLinkBootstrap::schedule() {
    if (running_) {
        again_ = true;
        return;
    }
    drain();
}

QCoro::Task<> DeepLinkBootstrap::drain() {
    QPointer<DeepLinkBootstrap> self(this);
    running_ = true;
    do {
        again_ = false;
        std::exception_ptr failure;
        try {
            auto step = maybeJoin(pending_, session_);
            co_await step;
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self) co_return;
        if (failure) {
            // The join stays pending; the next change of state tries again.
            qCDebug(lcLinks).noquote() << "[deep-link] join step failed";
            break;
        }
    } while (again_);
    running_ = false;
}

}  // namespace korvanta
