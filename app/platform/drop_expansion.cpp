#include "drop_expansion.h"

#include "platform/desktop_drop.h"
#include "protocol/input_utils.h"

#include <QCoro/QCoroFuture>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <system_error>

namespace korvanta {
namespace fs = std::filesystem;

namespace {

fs::path toPath(const QString& path) {
    return fs::path(path.toStdU16String());
}

QString fromPath(const fs::path& path) {
    return QString::fromStdU16String(path.u16string());
}

DroppedFile makeJob(const QString& path, const QString& fileName, const QStringList& folders) {
    const auto parsed = protocol::parseOrderedFilename(fileName.toStdString());
    return DroppedFile{path, QString::fromStdString(parsed.name), folders, parsed.order};
}

void walk(const fs::path& folder, const QStringList& folders, std::vector<DroppedFile>& out,
          const FolderLister& list) {
    std::error_code ec;
    // A folder that vanished between the drop and its turn adds nothing.
    if (!fs::exists(fs::symlink_status(folder, ec))) return;
    for (const fs::directory_entry& entry : list(folder)) {
        std::error_code typeError;
        const fs::file_status status = entry.symlink_status(typeError);
        if (typeError) continue;
        if (fs::is_directory(status)) {
            QStringList inner = folders;
            inner.append(fromPath(entry.path().filename()));
            walk(entry.path(), inner, out, list);
        } else if (fs::is_regular_file(status)) {
            const QString name = fromPath(entry.path().filename());
            if (isAudioFileName(name)) out.push_back(makeJob(fromPath(entry.path()), name, folders));
        }
        // Links and anything else are skipped: a link could lead the walk out
        // of the dropped tree or round in a loop.
    }
}

}  // namespace

std::unique_ptr<QIODevice> DroppedFile::open() const {
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly)) {
        throw DropExpansionError(QStringLiteral("Could not read %1: %2")
                                     .arg(QFileInfo(path).fileName(), file->errorString())
                                     .toStdString());
    }
    return file;
}

std::vector<fs::directory_entry> listFolder(const fs::path& folder) {
    std::vector<fs::directory_entry> entries;
    // The error_code forms report a failure part-way through; QDirIterator
    // would just stop and hand back a shorter list.
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) throw fs::filesystem_error("cannot list folder", folder, ec);
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) throw fs::filesystem_error("cannot list folder", folder, ec);
        entries.push_back(*it);
    }
    if (ec) throw fs::filesystem_error("cannot list folder", folder, ec);
    return entries;
}

const std::vector<QString>& audioFileExtensions() {
    static const std::vector<QString> extensions = {
        QStringLiteral(".mp3"),  QStringLiteral(".m4a"), QStringLiteral(".mp4"),  QStringLiteral(".wav"),
        QStringLiteral(".flac"), QStringLiteral(".ogg"), QStringLiteral(".oga"),  QStringLiteral(".aac"),
        QStringLiteral(".opus"), QStringLiteral(".wma"), QStringLiteral(".aiff"), QStringLiteral(".aif")};
    return extensions;
}

bool isAudioFileName(const QString& fileName) {
    const auto& extensions = audioFileExtensions();
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0) return false;
    const QString extension = fileName.mid(dot).toLower();
    return std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
}

std::vector<DroppedFile> expandDropPaths(const QStringList& paths, const FolderLister& list) {
    std::vector<DroppedFile> out;
    for (const QString& path : paths) {
        const fs::path native = toPath(path);
        std::error_code ec;
        const QString baseName = QFileInfo(path).fileName();
        try {
            if (fs::is_directory(native, ec)) {
                walk(native, QStringList{baseName}, out, list);
                continue;
            }
        } catch (const fs::filesystem_error& error) {
            const QString folder = fromPath(error.path1());
            throw DropExpansionError(QStringLiteral("Could not read the folder %1: %2")
                                         .arg(folder, QString::fromStdString(error.code().message()))
                                         .toStdString());
        }
        // Qt hands "/" separated paths on every system, so the name is the
        // file name proper (cutting after a backslash would keep the whole
        // path and lose the track number).
        if (isAudioFileName(baseName)) out.push_back(makeJob(path, baseName, {}));
    }
    return out;
}

namespace {

struct ExpansionResult {
    std::vector<DroppedFile> files;
    std::optional<std::string> error;
};

QCoro::Task<std::vector<DroppedFile>> expandOnWorker(QStringList paths, FolderLister list) {
    QFuture<ExpansionResult> future = QtConcurrent::run([paths, list] {
        ExpansionResult result;
        try {
            result.files = expandDropPaths(paths, list);
        } catch (const DropExpansionError& error) {
            result.error = error.what();
        }
        return result;
    });
    ExpansionResult result = co_await future;
    if (result.error) throw DropExpansionError(*result.error);
    co_return std::move(result.files);
}

}  // namespace

QCoro::Task<std::vector<DroppedFile>> expandDrop(QStringList paths, FolderLister list) {
    return expandOnWorker(std::move(paths), std::move(list));
}

QCoro::Task<std::vector<DroppedFile>> expandDirectoryPath(QString path) {
    return expandOnWorker(QStringList{std::move(path)}, listFolder);
}

bool isDirectoryOnDisk(const QString& path) {
    std::error_code ec;
    const bool dir = fs::is_directory(toPath(path), ec);
    return dir && !ec;
}

std::vector<DropHoverItem> hoverItemsForPaths(const QStringList& paths, const IsDirectoryQuery& isDir) {
    std::vector<DropHoverItem> items;
    items.reserve(static_cast<std::size_t>(paths.size()));
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const bool dir = i < kHoverTypeQueries && isDir(paths[i]);
        const QFileInfo info(paths[i]);
        items.push_back({dir, dir ? info.fileName() : info.completeBaseName()});
    }
    return items;
}

std::vector<DropHoverItem> captureOsDropHoverItems() {
    return hoverItemsForPaths(DesktopDrop::instance().enteredPaths());
}

}  // namespace korvanta
