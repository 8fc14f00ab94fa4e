#pragma once

// A request whose answer the network lost is not a failure. Every REST
// request of the session passes through LostAnswers on its way to the
// network. For one that changes a list the session holds (the templates,
// the playlists, the folders, a template's entries, the room's queue), what
// that list held as the request left is noted; if the request leaves and
// the connection drops before its answer, the list is read again once the
// session is back and the server's pushes are current, and it says what is
// true: done, answered as the server would have answered, with what it made;
// or not done (NotDone), which its caller says once, as it says any failure.
// A request is never sent twice for it. A changing request no list tells of
// ends with AnswerLost, which the screens' one outcome rule (answerOf) does
// not say as a failure.

#include "platform/clock.h"
#include "services/http/http_transport.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

namespace korvanta {

class ConnectionController;
class LibraryNotifier;
class Notifier;
class RoomNotifier;
template <class T>
class ListNotifier;
namespace protocol {
struct Playlist;
struct RoundTemplate;
struct HeatTemplate;
struct SocialTemplate;
}  // namespace protocol

// Waits until the session's lists can be trusted again after a lost answer:
// the connection ready and either a push of `list` since, or, with the
// connection up all along, a settling time without one (a push of the
// change went out before the answer was lost). Ends false when the session
// ends or gives up meanwhile: then nothing can be read.
class ListSettling final : public QObject {
    Q_OBJECT
public:
    // `readable`: the list holds what is asked of it (the room's queue, the
    // room joined again); a push before that is not yet the answer.
    ListSettling(ConnectionController& connection, Notifier* list, std::function<bool()> readable, Clock& clock,
                 QObject* parent);
    void start();
    bool isDone() const { return done_; }
    bool result() const { return result_; }

    static constexpr std::int64_t kSettleMs = 3'000;

Q_SIGNALS:
    void settled();

private:
    void onConnection();
    void finish(bool ok);
    bool ready() const;

    ConnectionController& connection_;
    QPointer<Notifier> list_;
    std::function<bool()> readable_;
    Clock& clock_;
    TimerHandle timer_;
    bool done_ = false;
    bool result_ = false;
};

class LostAnswers final : public QObject, public HttpTransport {
    Q_OBJECT
public:
    // What the session holds of the server, each kept current by its pushes.
    struct Lists {
        ConnectionController& connection;
        ListNotifier<protocol::RoundTemplate>& rounds;
        ListNotifier<protocol::HeatTemplate>& heats;
        ListNotifier<protocol::SocialTemplate>& socials;
        ListNotifier<protocol::Playlist>& playlists;
        LibraryNotifier& library;
        RoomNotifier& room;
    };

    LostAnswers(HttpTransport& network, Lists lists, Clock& clock, QObject* parent = nullptr);
    ~LostAnswers() override;

    QCoro::Task<NetReply> send(NetRequest request) override;

private:
    HttpTransport& network_;
    Lists lists_;
    Clock& clock_;
};

}  // namespace korvanta
