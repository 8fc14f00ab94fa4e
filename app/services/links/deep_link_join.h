#pragma once

#include "services/links/pending_links.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace korvanta {

// What the pending-join step sees of the session at one moment.
struct JoinContext {
    QString serverUrl;
    bool ready = false;
    bool signedIn = false;
    std::optional<QString> currentRoomId;
};

// One run of the pending-join step, decided from the pending join and the
// session. A join that names another server signs out before it switches:
// the session token of one server is never offered to another, and the
// join waits until the user is signed in there.
struct JoinDecision {
    enum class Kind {
        Nothing,       // no pending join, or the session is not ready for it
        SwitchServer,  // sign out, then move to `serverUrl`; the join stays pending
        Join,          // leave the current room when there is one, join `roomId`, clear
        AlreadyThere,  // in that room already: send nothing, clear
    };
    Kind kind = Kind::Nothing;
    QString serverUrl;
    QString roomId;
    bool leaveFirst = false;
};

JoinDecision decideJoin(const std::optional<PendingJoin>& pending, const JoinContext& context);

// The session operations the step performs; the connection controller
// provides them in the app and a recorder in tests.
class JoinSession {
public:
    virtual ~JoinSession() = default;
    virtual JoinContext context() const = 0;
    virtual QCoro::Task<> signOut() = 0;
    virtual void setServerUrl(const QString& url) = 0;
    virtual QCoro::Task<> restartConnection() = 0;
    virtual void leaveRoom() = 0;
    virtual void joinRoom(const QString& roomId) = 0;
};

// Runs whenever the pending join or the connection state changes.
QCoro::Task<> maybeJoin(PendingJoinNotifier& pending, JoinSession& session);

}  // namespace korvanta
