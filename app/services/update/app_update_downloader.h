#pragma once

#include "services/update/app_update.h"

#include <QtGlobal>

#include <memory>

class QNetworkAccessManager;

namespace korvanta {

class QtUpdateDownloader final : public UpdateDownloader {
public:
    // The most a reply may carry; a longer one, announced or received, ends
    // with ReplyTooLarge and leaves nothing behind.
    struct Limits {
        // The release check's answer: as any other reply of the server.
        qint64 releaseBytes = 64LL * 1024 * 1024;
        // An installer: far above the app's own, yet no more than a disk
        // should give to a server that will not stop.
        qint64 installerBytes = 1024LL * 1024 * 1024;
    };

    QtUpdateDownloader() : QtUpdateDownloader(Limits{}) {}
    explicit QtUpdateDownloader(Limits limits);
    ~QtUpdateDownloader() override;

    QCoro::Task<Reply> get(QUrl url, int timeoutMs) override;
    QCoro::Task<> download(QUrl url, QString targetPath, Progress progress) override;

private:
    std::unique_ptr<QNetworkAccessManager> manager_;
    Limits limits_;
};

}  // namespace korvanta
