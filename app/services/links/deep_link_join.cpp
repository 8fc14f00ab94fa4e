#include "services/links/deep_link_join.h"

#include "state/server_url_notifier.h"

#include <QPointer>

namespace korvanta {

JoinDecision decideJoin(const std::optional<PendingJoin>& pending, const JoinContext& context) {
    JoinDecision decision;
    if (!pending) return decision;
    // Compared in the form the URL is held in: a blank or padded URL in the
    // link would otherwise never equal the held one, and every run would sign
    // out and switch again.
    if (pending->serverUrl) {
        const QString wanted = ServerUrlNotifier::normalized(*pending->serverUrl);
        if (wanted != ServerUrlNotifier::normalized(context.serverUrl)) {
            decision.kind = JoinDecision::Kind::SwitchServer;
            decision.serverUrl = wanted;
            return decision;
        }
    }
    if (!context.ready || !context.signedIn) return decision;
    decision.roomId = pending->roomId;
    if (context.currentRoomId && *context.currentRoomId == pending->roomId) {
        decision.kind = JoinDecision::Kind::AlreadyThere;
        return decision;
    }
    decision.kind = JoinDecision::Kind::Join;
    decision.leaveFirst = context.currentRoomId.has_value();
    return decision;
}

QCoro::Task<> maybeJoin(PendingJoinNotifier& pending, JoinSession& session) {
    const JoinDecision decision = decideJoin(pending.value(), session.context());
    switch (decision.kind) {
        case JoinDecision::Kind::Nothing:
            co_return;
        case JoinDecision::Kind::SwitchServer: {
            QPointer<PendingJoinNotifier> guard(&pending);
            auto signOut = session.signOut();
            co_await signOut;
            if (!guard) co_return;
            session.setServerUrl(decision.serverUrl);
            // Without a session this only cancels a pending reconnect; the
            // join runs once the user has signed in on the new server.
            auto restart = session.restartConnection();
            co_await restart;
            co_return;
        }
        case JoinDecision::Kind::Join:
            if (decision.leaveFirst) session.leaveRoom();
            session.joinRoom(decision.roomId);
            pending.clear();
            co_return;
        case JoinDecision::Kind::AlreadyThere:
            pending.clear();
            co_return;
    }
}

}  // namespace korvanta
