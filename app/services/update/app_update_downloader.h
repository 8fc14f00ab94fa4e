#pragma once

#include "services/update/app_update.h"

#include <memory>

class QNetworkAccessManager;

namespace korvanta {

class QtUpdateDownloader final : public UpdateDownloader {
public:
    QtUpdateDownloader();
    ~QtUpdateDownloader() override;

    QCoro::Task<Reply> get(QUrl url, int timeoutMs) override;
    QCoro::Task<> download(QUrl url, QString targetPath, Progress progress) override;

private:
    std::unique_ptr<QNetworkAccessManager> manager_;
};

}  // namespace korvanta
