#pragma once

// The one HTTP layer under every REST client. Clients build a NetRequest and
// await a NetReply; tests swap the Qt implementation for a recording fake.

#include "protocol/errors.h"
#include "protocol/humanize_error.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QNetworkReply>
#include <QPair>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

class QNetworkAccessManager;

namespace korvanta {

// No reply at all: no route, refused connection, TLS failure, inactivity
// time-out. A reply with any status, 4xx and 5xx included, is not one.
// `reason` describes the failure for the log; what() is the sentence a
// person reads, the same the room connection shows for the same failure.
class NetworkError : public UserFacingError {
public:
    explicit NetworkError(const std::string& reason)
        : UserFacingError(protocol::userFacingConnectionError(reason)), reason_(reason) {}
    const std::string& reason() const { return reason_; }

private:
    std::string reason_;
};

// The request went out and the connection dropped before its answer came:
// the server may well have done it. Not a failure of the request: what it
// did is read back from the session's lists once the connection is back
// (LostAnswers), and never by sending it again.
class AnswerLost : public NetworkError {
public:
    using NetworkError::NetworkError;
};

// A request whose answer was lost, found not done once the session was
// back: it never reached the server, and nothing was changed.
class NotDone : public UserFacingError {
public:
    NotDone() : UserFacingError("The connection dropped before the server got it; nothing was changed.") {}
};

// A request whose answer was lost, and the session it went out for ended
// (signed out, someone else signed in) before what it did could be read:
// nothing of it is read from the next session's lists or said to whoever
// is signed in now.
class SessionEnded : public UserFacingError {
public:
    SessionEnded() : UserFacingError("Signed out before the server's answer could be read.") {}
};

// The request was ended by its own caller before a reply arrived. Nobody
// failed: the caller gave up (a deadline, a page closed) and says why itself.
class RequestAborted : public NetworkError {
public:
    RequestAborted() : NetworkError("Request aborted") {}
};

// The server sent more than the request accepts (NetRequest::maxReplyBytes):
// the transfer was cut off and nothing of it is used.
class ReplyTooLarge : public UserFacingError {
public:
    ReplyTooLarge()
        : UserFacingError("The server sent more data than the app accepts in one reply, so it was ignored.") {
    }
};

// Takes a reply's body piece by piece as it arrives, in place of
// NetReply::body (a blob written to disk as it comes). Called on the
// thread the request was sent from.
//
// A sink that falls behind (a slow disk) says so with ready(): the transport
// then stops taking the body and leaves the rest in the socket, so the
// sender slows down instead of the memory filling. The sink calls resume()
// on that same thread once it takes more again.
class NetBodySink {
public:
    virtual ~NetBodySink() = default;
    virtual void write(QByteArray chunk) = 0;
    virtual bool ready() { return true; }

    // Set by the transport while the request runs.
    void setResume(std::function<void()> resume) { resume_ = std::move(resume); }
    void resume() const {
        if (resume_) resume_();
    }

private:
    std::function<void()> resume_;
};

// Lets the caller of one request end it early. The caller keeps a shared
// pointer and calls abort(); the transport serving the request hooks in
// while the request runs. An aborted request ends at once with
// RequestAborted, lets go of its reply and body, and never delivers a reply
// after that, even one that was already on its way.
class NetAbort {
public:
    void abort() {
        if (aborted_) return;
        aborted_ = true;
        // Taken out first: ending the request may drop the last owner of
        // this object.
        if (auto hook = std::exchange(hook_, {})) hook();
    }
    bool aborted() const { return aborted_; }

    // For transports: what ends the running request. One request at a time;
    // an empty function unhooks when the request ends by itself.
    void setHook(std::function<void()> hook) { hook_ = std::move(hook); }

private:
    bool aborted_ = false;
    std::function<void()> hook_;
};

// The connection-failure phrase of a Qt network error, in the words the
// room connection uses for its socket errors ("Connection refused", "Failed
// host lookup", "Connection timed out" …). Qt's own texts are for the log.
std::string describeNetworkError(QNetworkReply::NetworkError error, const QString& qtText,
                                 const QString& host);

// Ends `reply` as soon as the length it announces passes `maxBytes` (0: no
// limit), before any of its body is taken; `cutOff` is set then. The body
// itself is counted by whoever reads it.
void abortWhenAnnouncedOver(QNetworkReply* reply, qint64 maxBytes, std::shared_ptr<bool> cutOff);

// The one way the app holds a QNetworkReply. Qt's abort() emits finished()
// on the spot, so a coroutine awaiting the reply resumes, and may end,
// inside one of the reply's own signals: the reply must outlive that
// signal, hence deleted later, never on the spot.
struct ReplyDeleter {
    void operator()(QNetworkReply* reply) const {
        if (reply) reply->deleteLater();
    }
};
using OwnedReply = std::unique_ptr<QNetworkReply, ReplyDeleter>;

// How far ahead of its reader Qt reads a reply's body. Without a bound Qt
// reads the socket as fast as it fills and queues every piece for the
// reader, so a fast sender outruns any limit the reader counts against.
inline constexpr qint64 kReplyReadAheadBytes = 1024 * 1024;

// Holds `reply` the one way (above) and bounds its read-ahead when its body
// has a limit (`maxBytes` > 0) or is streamed elsewhere.
OwnedReply ownReply(QNetworkReply* reply, qint64 maxBytes, bool streamed = false);

// The file of a multipart form. With a path the content is streamed from disk
// when the request is sent; otherwise `bytes` are sent.
struct NetFilePart {
    QByteArray fieldName = "file";
    QString fileName;
    QByteArray contentType = "application/octet-stream";
    QString path;
    QByteArray bytes;
};

struct NetMultipart {
    QList<QPair<QByteArray, QByteArray>> fields;  // text fields, in order
    NetFilePart file;                             // sent after the fields
};

struct NetRequest {
    QByteArray method;  // "GET", "POST", …
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers;  // in order
    std::optional<QByteArray> body;                // raw body; absent sends none
    std::optional<NetMultipart> multipart;         // a form instead of a body
    // Give up after this long without any progress; 0 keeps the transport's
    // default. A server that takes a request and never answers must not hold
    // a caller (the serial upload queue above all) forever.
    int inactivityTimeoutMs = 60'000;
    // Set by a caller that may want to end the request before its reply.
    std::shared_ptr<NetAbort> abort = nullptr;
    // The most body a reply may carry; a longer one (announced or received)
    // ends the request with ReplyTooLarge. A server, broken or hostile,
    // must not fill the memory. 0: no limit.
    qint64 maxReplyBytes = kDefaultMaxReplyBytes;
    // Set, the body goes here as it arrives and NetReply::body stays empty.
    std::shared_ptr<NetBodySink> sink = nullptr;

    // Far above any listing, template or library the server sends.
    static constexpr qint64 kDefaultMaxReplyBytes = 64LL * 1024 * 1024;

    QByteArray header(const QByteArray& name) const;
};

struct NetReply {
    int status = 0;
    QByteArray body;
    QByteArray contentType;

    std::string text() const { return body.toStdString(); }
};

class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    // Completes with the reply as the server sent it (redirects are not
    // followed); throws NetworkError when no status arrived, RequestAborted
    // when the request's NetAbort ended it first.
    virtual QCoro::Task<NetReply> send(NetRequest request) = 0;
};

// QNetworkAccessManager behind the interface. One manager is shared; each
// request still stands alone (no cookies are kept).
class QtHttpTransport final : public HttpTransport {
public:
    QtHttpTransport();
    ~QtHttpTransport() override;
    QCoro::Task<NetReply> send(NetRequest request) override;

private:
    std::unique_ptr<QNetworkAccessManager> manager_;
};

}  // namespace korvanta
