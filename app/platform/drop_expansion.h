#pragma once

#include <QCoro/QCoroTask>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace korvanta {

// One audio file of a drop, ready to upload. The file is opened only when the
// upload runs and is read in pieces from there, so a drop of a whole album
// never sits in memory.
struct DroppedFile {
    QString path;
    // The name to upload under: the base name without a leading track number.
    QString name;
    // Folder names from the dropped folder down to the one holding the file,
    // the dropped folder first; empty for a file dropped by itself. Jobs of
    // one folder share one list (QStringList is shared on copy).
    QStringList relativeFolders;
    std::optional<std::int64_t> trackNumber;

    // The file opened for reading; throws DropExpansionError when it cannot
    // be read any more (moved, deleted, no access since the drop).
    std::unique_ptr<QIODevice> open() const;
};

// A drop that could not be expanded: a folder whose listing failed. The text
// is shown to the user as it is.
class DropExpansionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Lists the direct entries of a folder, not following links. Throws
// std::filesystem::filesystem_error when the listing fails part-way or at
// once; tests hand their own to inject such a failure (CI runs as root, so a
// folder without permissions still lists there).
using FolderLister =
    std::function<std::vector<std::filesystem::directory_entry>(const std::filesystem::path&)>;
std::vector<std::filesystem::directory_entry> listFolder(const std::filesystem::path& folder);

bool isAudioFileName(const QString& fileName);
// The extensions that count as audio, with their dots ("." then lower case).
const std::vector<QString>& audioFileExtensions();

// The jobs of the dropped paths, in drop order: a folder is walked depth
// first in the order the file system lists it, a file outside the audio
// extensions is skipped. Blocking; throws DropExpansionError when a folder
// cannot be listed.
std::vector<DroppedFile> expandDropPaths(const QStringList& paths, const FolderLister& list = listFolder);

// The same on a worker thread, so a large folder tree never stalls the
// window. A listing failure fails the whole expansion.
QCoro::Task<std::vector<DroppedFile>> expandDrop(QStringList paths, FolderLister list = listFolder);
// A folder picked in a folder dialog, walked as if it had been dropped.
QCoro::Task<std::vector<DroppedFile>> expandDirectoryPath(QString path);

// What is being dragged over the window, shown before the drop.
struct DropHoverItem {
    bool isDir = false;
    QString name;
    bool operator==(const DropHoverItem&) const = default;
};

// Only this many paths are asked whether they are folders, so a drag of
// thousands of files costs a dozen file-system queries at most.
inline constexpr int kHoverTypeQueries = 12;

using IsDirectoryQuery = std::function<bool(const QString& path)>;
bool isDirectoryOnDisk(const QString& path);
std::vector<DropHoverItem> hoverItemsForPaths(const QStringList& paths,
                                              const IsDirectoryQuery& isDir = isDirectoryOnDisk);
// The hover items of the drag now over the window; call it when a drop
// target reports that the drag entered, and keep the list for the drag.
std::vector<DropHoverItem> captureOsDropHoverItems();

}  // namespace korvanta
