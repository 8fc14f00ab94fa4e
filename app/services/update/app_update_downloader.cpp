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

QCoro::Task<UpdateDownloader::Reply> QtUpdateDownloader::get(QUrl url, int timeoutMs) {
    QNetworkRequest request = makeRequest(url);
    request.setTransferTimeout(timeoutMs);
    std::unique_ptr<QNetworkReply> reply(manager_->get(request));
    // Taken as it arrives, so an answer past the limit is cut off then, not
    // after it filled the memory.
    const qint64 cap = limits_.releaseBytes;
    const auto cutOff = std::make_shared<bool>(false);
    abortWhenAnnouncedOver(reply.get(), cap, cutOff);
    QByteArray body;
    const auto take = [&] {
        if (*cutOff) return;
        body += reply->readAll();
        if (cap > 0 && body.size() > cap) {
            *cutOff = true;
            body.clear();
            reply->abort();
        }
    };
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), take);
    co_await reply.get();
    QObject::disconnect(reply.get(), nullptr, nullptr, nullptr);
    take();
    if (*cutOff) throw ReplyTooLarge();
    Reply result;
    result.status = statusOf(reply.get());
    result.body = std::move(body);
    co_return result;
}

QCoro::Task<> QtUpdateDownloader::download(QUrl url, QString targetPath, Progress progress) {
    QFile file(targetPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        throw std::runtime_error(("cannot write " + targetPath + ": " + file.errorString()).toStdString());
    }
    PartialFileGuard partial(file);
    std::unique_ptr<QNetworkReply> reply(manager_->get(makeRequest(url)));
    const qint64 cap = limits_.installerBytes;
    const auto cutOff = std::make_shared<bool>(false);
    abortWhenAnnouncedOver(reply.get(), cap, cutOff);
    qint64 received = 0;
    bool writeFailed = false;
    bool statusChecked = false;
    int status = 0;
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), [&] {
        if (!statusChecked) {
            statusChecked = true;
            status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        }
        if (status != 200 || writeFailed || *cutOff) {
            reply->readAll();
            return;
        }
        const QByteArray chunk = reply->readAll();
        if (cap > 0 && received + chunk.size() > cap) {
            *cutOff = true;
            reply->abort();
            return;
        }
        if (file.write(chunk) != chunk.size()) {
            writeFailed = true;
            reply->abort();
            return;
        }
        received += chunk.size();
        const qint64 total = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (progress) progress(received, total >= 1 ? total : -1);
    });
    co_await reply.get();
    QObject::disconnect(reply.get(), nullptr, nullptr, nullptr);
    file.close();
    if (writeFailed) throw std::runtime_error(("cannot write " + targetPath).toStdString());
    if (*cutOff) throw ReplyTooLarge();
    const int finalStatus = statusOf(reply.get());
    if (finalStatus != 200) throw std::runtime_error("download returned " + std::to_string(finalStatus));
    if (reply->error() != QNetworkReply::NoError)
        throw std::runtime_error(reply->errorString().toStdString());
    partial.keep();
}

}  // namespace korvanta
