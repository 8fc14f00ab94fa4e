#include "services/update/app_update_downloader.h"

#include "services/http/http_transport.h"

#include <QCoroNetworkReply>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <stdexcept>

namespace korvanta {

namespace {

QNetworkRequest makeRequest(const QUrl& url) {
    QNetworkRequest request(url);
    // The installer lives on the server the app talks to; a redirect to any
    // other origin is not followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    return request;
}

int statusOf(QNetworkReply* reply) {
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) throw std::runtime_error(reply->errorString().toStdString());
    return status.toInt();
}

// Deletes the file it guards unless the download completed: a failed or
// abandoned download leaves no partial installer behind (it runs as the
// coroutine frame is destroyed too).
class PartialFileGuard {
public:
    explicit PartialFileGuard(QFile& file) : file_(file) {}
    ~PartialFileGuard() {
        if (kept_) return;
        file_.close();
        file_.remove();
    }
    void keep() { kept_ = true; }

private:
    QFile& file_;
    bool kept_ = false;
};

}  // namespace

QtUpdateDownloader::QtUpdateDownloader(Limits limits)
    : manager_(std::make_unique<QNetworkAccessManager>()), limits_(limits) {}

QtUpdateDownloader::~QtUpdateDownloader() = default;

// Both requests below may end inside one of the reply's own signals: an
// abort() from its readyRead finishes it on the spot and resumes the frame
// right there. The reply is therefore held the one way (OwnedReply: deleted
// later), and a handler touches nothing of the frame after its abort().

QCoro::Task<UpdateDownloader::Reply> QtUpdateDownloader::get(QUrl url, int timeoutMs) {
    QNetworkRequest request = makeRequest(url);
    request.setTransferTimeout(timeoutMs);
    // Taken as it arrives, so an answer past the limit is cut off then, not
    // after it filled the memory.
    const qint64 cap = limits_.releaseBytes;
    const OwnedReply reply = ownReply(manager_->get(request), cap);
    QNetworkReply* raw = reply.get();
    const auto cutOff = std::make_shared<bool>(false);
    abortWhenAnnouncedOver(raw, cap, cutOff);
    auto body = std::make_shared<QByteArray>();
    const auto take = [raw, cap, cutOff, body] {
        if (*cutOff) return;
        *body += raw->readAll();
        if (cap > 0 && body->size() > cap) {
            *cutOff = true;
            body->clear();
            raw->abort();
        }
    };
    QObject::connect(raw, &QNetworkReply::readyRead, raw, take);
    co_await raw;
    QObject::disconnect(raw, nullptr, nullptr, nullptr);
    take();
    if (*cutOff) throw ReplyTooLarge();
    Reply result;
    result.status = statusOf(raw);
    result.body = std::move(*body);
    co_return result;
}

QCoro::Task<> QtUpdateDownloader::download(QUrl url, QString targetPath, Progress progress) {
    QFile file(targetPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        throw std::runtime_error(("cannot write " + targetPath + ": " + file.errorString()).toStdString());
    }
    PartialFileGuard partial(file);
    const qint64 cap = limits_.installerBytes;
    // The body goes to disk as it comes; Qt reads no further ahead of the
    // disk than the read-ahead, so a sender faster than the disk waits
    // instead of the memory filling.
    const OwnedReply reply = ownReply(manager_->get(makeRequest(url)), cap, true);
    QNetworkReply* raw = reply.get();
    struct Writing {
        qint64 received = 0;
        bool writeFailed = false;
        bool statusChecked = false;
        int status = 0;
        std::shared_ptr<bool> cutOff = std::make_shared<bool>(false);
    };
    const auto writing = std::make_shared<Writing>();
    abortWhenAnnouncedOver(raw, cap, writing->cutOff);
    // The file lives in this frame: the handler reaches it only while the
    // frame waits for the reply (it is disconnected before the frame goes on).
    QObject::connect(raw, &QNetworkReply::readyRead, raw, [raw, cap, writing, &file, &progress] {
        if (!writing->statusChecked) {
            writing->statusChecked = true;
            writing->status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        }
        if (writing->status != 200 || writing->writeFailed || *writing->cutOff) {
            raw->readAll();
            return;
        }
        const QByteArray chunk = raw->readAll();
        if (cap > 0 && writing->received + chunk.size() > cap) {
            *writing->cutOff = true;
            raw->abort();
            return;
        }
        if (file.write(chunk) != chunk.size()) {
            writing->writeFailed = true;
            raw->abort();
            return;
        }
        writing->received += chunk.size();
        const qint64 total = raw->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (progress) progress(writing->received, total >= 1 ? total : -1);
    });
    co_await raw;
    QObject::disconnect(raw, nullptr, nullptr, nullptr);
    file.close();
    if (writing->writeFailed) throw std::runtime_error(("cannot write " + targetPath).toStdString());
    if (*writing->cutOff) throw ReplyTooLarge();
    const int finalStatus = statusOf(raw);
    if (finalStatus != 200) throw std::runtime_error("download returned " + std::to_string(finalStatus));
    if (raw->error() != QNetworkReply::NoError) throw std::runtime_error(raw->errorString().toStdString());
    partial.keep();
}

}  // namespace korvanta
