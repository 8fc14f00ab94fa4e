#include "library_file_picker.h"

#include "platform/drop_expansion.h"

#include <QCoroSignal>
#include <QStandardPaths>

namespace korvanta::library {

namespace {

QString localPath(const QUrl& url) {
    return url.isLocalFile() ? url.toLocalFile() : url.toString();
}

}  // namespace

QUrl QuickFilePicker::startFolder() {
    for (const auto kind : {QStandardPaths::MusicLocation, QStandardPaths::HomeLocation}) {
        const QStringList places = QStandardPaths::standardLocations(kind);
        if (!places.isEmpty()) return QUrl::fromLocalFile(places.front());
    }
    return {};
}

QStringList QuickFilePicker::nameFilters() {
    QStringList patterns;
    for (const QString& extension : audioFileExtensions()) patterns << QLatin1Char('*') + extension;
    return {QStringLiteral("Audio files (%1)").arg(patterns.join(QLatin1Char(' ')))};
}

QCoro::Task<QStringList> QuickFilePicker::pickAudioFiles() {
    QPointer<QuickFilePicker> self(this);
    auto answer = qCoro(this, &QuickFilePicker::answered);
    Q_EMIT audioFilesRequested();
    const auto paths = co_await std::move(answer);
    if (!self) co_return QStringList{};
    co_return paths;
}

QCoro::Task<std::optional<QString>> QuickFilePicker::pickFolder() {
    QPointer<QuickFilePicker> self(this);
    auto answer = qCoro(this, &QuickFilePicker::answered);
    Q_EMIT folderRequested();
    const auto paths = co_await std::move(answer);
    if (!self || paths.isEmpty()) co_return std::nullopt;
    co_return paths.front();
}

void QuickFilePicker::filesChosen(const QVariantList& urls) {
    QStringList paths;
    for (const QVariant& url : urls) paths << localPath(url.toUrl());
    Q_EMIT answered(paths);
}

void QuickFilePicker::folderChosen(const QUrl& url) {
    Q_EMIT answered(url.isEmpty() ? QStringList{} : QStringList{localPath(url)});
}

void QuickFilePicker::cancelled() {
    Q_EMIT answered({});
}

}  // namespace korvanta::library
