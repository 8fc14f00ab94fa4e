#include "services/http/http_transport.h"

#include <QCoroNetworkReply>
#include <QFile>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QScopeGuard>
#include <QUuid>

#include <algorithm>
#include <cstring>

namespace korvanta {

QByteArray NetRequest::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    }
    return {};
}

namespace {

// Each call stands alone: a cookie set by one reply must not ride along on
// the next request.
class NoCookieJar final : public QNetworkCookieJar {
public:
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

// A file name comes from the user's disk; it must not break out of its
// quoted header value.
QByteArray quotedHeaderValue(const QString& value) {
    QByteArray out = value.toUtf8();
    out.replace('\r', ' ').replace('\n', ' ').replace('"', "%22");
    return out;
}

}  // namespace

std::string describeNetworkError(QNetworkReply::NetworkError error, const QString& qtText,
                                 const QString& host) {
    QString text;
    switch (error) {
        case QNetworkReply::HostNotFoundError:
            text = QStringLiteral("Failed host lookup: '%1'").arg(host);
            break;
        case QNetworkReply::ConnectionRefusedError:
            text = QStringLiteral("Connection refused (%1)").arg(qtText);
            break;
        // The inactivity time-out ends the request as cancelled.
        case QNetworkReply::TimeoutError:
        case QNetworkReply::OperationCanceledError:
            text = QStringLiteral("Connection timed out (%1)").arg(qtText);
            break;
        case QNetworkReply::TemporaryNetworkFailureError:
        case QNetworkReply::NetworkSessionFailedError:
        case QNetworkReply::UnknownNetworkError:
        case QNetworkReply::BackgroundRequestNotAllowedError:
            text = QStringLiteral("Network is unreachable (%1)").arg(qtText);
            break;
        default:
            text = QStringLiteral("Connection failed: %1").arg(qtText);
            break;
    }
    return text.toStdString();
}

QtHttpTransport::QtHttpTransport() : manager_(std::make_unique<QNetworkAccessManager>()) {
    manager_->setCookieJar(new NoCookieJar);
    // A redirect's own status is what the checks must see.
    manager_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

QtHttpTransport::~QtHttpTransport() {
    // Requests still in flight end as failures now. Deleting the manager alone
    // would delete their replies without a "finished", and every coroutine
    // waiting on one would hang forever with its frame and captures.
    const auto pending = manager_->findChildren<QNetworkReply*>();
    for (QNetworkReply* reply : pending) {
        if (reply->isRunning()) reply->abort();
    }
}

void abortWhenAnnouncedOver(QNetworkReply* reply, qint64 maxBytes, std::shared_ptr<bool> cutOff) {
    if (maxBytes <= 0) return;
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, maxBytes, cutOff] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > maxBytes && !*cutOff) {
            *cutOff = true;
            reply->abort();
        }
    });
}

OwnedReply ownReply(QNetworkReply* reply, qint64 maxBytes, bool streamed) {
    if (reply && (maxBytes > 0 || streamed)) reply->setReadBufferSize(kReplyReadAheadBytes);
    return OwnedReply(reply);
}

namespace {
// A request body that can be read once. Qt sends a request again, on a new
// connection, when the server closed the last one before answering, and a
// create would then be made twice; a body that cannot be read again makes
// that attempt fail instead, so the request ends with its answer lost and
// what the server did is read back (LostAnswers).
class OnceBody final : public QIODevice {
public:
    explicit OnceBody(QByteArray bytes) : bytes_(std::move(bytes)) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    qint64 bytesAvailable() const override { return bytes_.size() - at_ + QIODevice::bytesAvailable(); }
    bool atEnd() const override { return at_ >= bytes_.size() && QIODevice::atEnd(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        const qint64 n = std::min(maxSize, bytes_.size() - at_);
        if (n <= 0) return at_ >= bytes_.size() ? -1 : 0;
        std::memcpy(data, bytes_.constData() + at_, static_cast<std::size_t>(n));
        at_ += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray bytes_;
    qint64 at_ = 0;
};

// A multipart form read once, as OnceBody: its fields and the file's part
// headers, the file (streamed from disk or given), and the closing line.
// Qt would otherwise send an upload again on a new connection when the
// server closed the last one before answering, and a file put into a
// room's queue would go in twice.
class OnceForm final : public QIODevice {
public:
    OnceForm(const NetMultipart& form, QByteArray boundary) {
        for (const auto& [name, value] : form.fields) {
            head_ += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" +
                     value + "\r\n";
        }
        head_ += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + form.file.fieldName +
                 "\"; filename=\"" + quotedHeaderValue(form.file.fileName) +
                 "\"\r\nContent-Type: " + form.file.contentType + "\r\n\r\n";
        tail_ = "\r\n--" + boundary + "--\r\n";
        if (!form.file.path.isEmpty()) {
            file_ = std::make_unique<QFile>(form.file.path);
            if (!file_->open(QIODevice::ReadOnly)) {
                throw std::runtime_error("Could not read " + form.file.fileName.toStdString() + ": " +
                                         file_->errorString().toStdString());
            }
            fileSize_ = file_->size();
        } else {
            bytes_ = form.file.bytes;
            fileSize_ = bytes_.size();
        }
        open(QIODevice::ReadOnly);
    }
    qint64 length() const { return head_.size() + fileSize_ + tail_.size(); }
    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    qint64 bytesAvailable() const override { return length() - at_ + QIODevice::bytesAvailable(); }
    bool atEnd() const override { return at_ >= length() && QIODevice::atEnd(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        qint64 done = 0;
        while (done < maxSize && at_ < length()) {
            qint64 n = 0;
            if (at_ < head_.size()) {
                n = std::min(maxSize - done, head_.size() - at_);
                std::memcpy(data + done, head_.constData() + at_, static_cast<std::size_t>(n));
            } else if (at_ < head_.size() + fileSize_) {
                const qint64 in = at_ - head_.size();
                const qint64 want = std::min(maxSize - done, fileSize_ - in);
                if (file_) {
                    n = file_->read(data + done, want);
                    if (n <= 0) return done > 0 ? done : -1;
                } else {
                    n = want;
                    std::memcpy(data + done, bytes_.constData() + in, static_cast<std::size_t>(n));
                }
            } else {
                const qint64 in = at_ - head_.size() - fileSize_;
                n = std::min(maxSize - done, tail_.size() - in);
                std::memcpy(data + done, tail_.constData() + in, static_cast<std::size_t>(n));
            }
            at_ += n;
            done += n;
        }
        if (done == 0 && at_ >= length()) return -1;
        return done;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray head_;
    QByteArray tail_;
    std::unique_ptr<QFile> file_;
    QByteArray bytes_;
    qint64 fileSize_ = 0;
    qint64 at_ = 0;
};
}  // namespace

QCoro::Task<NetReply> QtHttpTransport::send(NetRequest request) {
    const std::shared_ptr<NetAbort> abort = request.abort;
    if (abort && abort->aborted()) throw RequestAborted();
    QNetworkRequest qreq(request.url);
    qreq.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (request.inactivityTimeoutMs > 0) qreq.setTransferTimeout(request.inactivityTimeoutMs);
    for (const auto& [name, value] : request.headers) qreq.setRawHeader(name, value);

    QNetworkReply* raw = nullptr;
    if (request.multipart) {
        const QByteArray boundary = "korvanta-" + QUuid::createUuid().toByteArray(QUuid::Id128);
        auto form = std::make_unique<OnceForm>(*request.multipart, boundary);
        qreq.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        qreq.setHeader(QNetworkRequest::ContentTypeHeader,
                       QByteArray("multipart/form-data; boundary=") + boundary);
        qreq.setHeader(QNetworkRequest::ContentLengthHeader, form->length());
        raw = manager_->sendCustomRequest(qreq, request.method, form.get());
        form.release()->setParent(raw);
    } else if (request.body && request.method != "GET" && request.method != "HEAD") {
        qreq.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        qreq.setHeader(QNetworkRequest::ContentLengthHeader, request.body->size());
        auto body = std::make_unique<OnceBody>(*request.body);
        raw = manager_->sendCustomRequest(qreq, request.method, body.get());
        body.release()->setParent(raw);
    } else if (request.body) {
        raw = manager_->sendCustomRequest(qreq, request.method, *request.body);
    } else {
        raw = manager_->sendCustomRequest(qreq, request.method);
    }
    const OwnedReply reply = ownReply(raw, request.maxReplyBytes, request.sink != nullptr);
    // The body is taken as it arrives, so a reply past the limit is cut off
    // then, not after it filled the memory.
    struct Reading {
        QByteArray body;
        qint64 received = 0;
        bool tooLarge = false;
        std::shared_ptr<bool> announcedTooLarge = std::make_shared<bool>(false);
    };
    auto reading = std::make_shared<Reading>();
    // With a sink, the body waits in the socket, not here, while the sink
    // is behind: Qt reads no more than the read-ahead of what is taken.
    const std::shared_ptr<NetBodySink> sink = request.sink;
    const auto drain = [raw, reading, cap = request.maxReplyBytes, sink](bool all) {
        while (!reading->tooLarge && !*reading->announcedTooLarge && raw->bytesAvailable() > 0) {
            if (sink && !all && !sink->ready()) return;
            QByteArray chunk = raw->read(sink ? kReplyReadAheadBytes : raw->bytesAvailable());
            if (chunk.isEmpty()) return;
            reading->received += chunk.size();
            if (cap > 0 && reading->received > cap) {
                reading->tooLarge = true;
                reading->body.clear();
                raw->abort();
                return;
            }
            if (sink) {
                sink->write(std::move(chunk));
            } else {
                reading->body += chunk;
            }
        }
    };
    // Whether the request left: a drop after that loses its answer, not the
    // request.
    auto sent = std::make_shared<bool>(false);
    QObject::connect(raw, &QNetworkReply::requestSent, raw, [sent] { *sent = true; });
    const bool changes = request.method != "GET" && request.method != "HEAD";
    QObject::connect(raw, &QNetworkReply::readyRead, raw, [drain] { drain(false); });
    if (sink) {
        sink->setResume([running = QPointer<QNetworkReply>(raw), drain] {
            if (running) drain(false);
        });
    }
    const auto unhookSink = qScopeGuard([&sink] {
        if (sink) sink->setResume({});
    });
    abortWhenAnnouncedOver(raw, request.maxReplyBytes, reading->announcedTooLarge);
    // Qt's abort finishes the reply on the spot, which resumes this frame
    // right away; the frame then drops the reply and the body.
    if (abort)
        abort->setHook([running = QPointer<QNetworkReply>(raw)] {
            if (running) running->abort();
        });
    const auto unhook = qScopeGuard([&abort] {
        if (abort) abort->setHook({});
    });

    co_await reply.get();
    if (abort && abort->aborted()) throw RequestAborted();
    // What is left is at most the read-ahead: all of it goes now.
    drain(true);
    if (reading->tooLarge || *reading->announcedTooLarge) throw ReplyTooLarge();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        const std::string reason = describeNetworkError(reply->error(), reply->errorString(), request.url.host());
        // A read changes nothing: it is simply not answered.
        if (*sent && changes) throw AnswerLost(reason);
        throw NetworkError(reason);
    }
    NetReply out;
    out.status = status.toInt();
    out.body = std::move(reading->body);
    out.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    co_return out;
}

}  // namespace korvanta
