#pragma once

// The confirmations and reports of the library's actions, worded once here
// so the controller and its tests share them.

#include "protocol/library.h"

#include <QString>

#include <cstdint>
#include <string>

namespace korvanta::library {

struct Confirmation {
    QString title;
    QString message;
    QString confirmLabel = QStringLiteral("Delete");
    bool destructive = false;  // the button then reads "Delete forever"
    bool operator==(const Confirmation&) const = default;
};

Confirmation deleteTrackConfirmation(const protocol::Track& track);
Confirmation bulkDeleteConfirmation(std::int64_t count);
// Counts the folder's whole subtree in `library`: "1 track and 2 subfolders
// will be permanently deleted. …", or "This folder is empty.".
Confirmation deleteFolderConfirmation(const protocol::Library& library, const protocol::Folder& folder);
Confirmation reanalyzeFolderConfirmation(const protocol::Folder& folder);
Confirmation reanalyzeLibraryConfirmation();

// The erase dialog: its text and whether the typed text arms it.
QString eraseDialogMessage(std::int64_t tracks, std::int64_t folders);
bool eraseArmed(const QString& typed);
QString erasedReport(std::int64_t tracks, std::int64_t folders);

QString bulkAddedReport(std::int64_t count);
QString folderAddedReport(const QString& folderName, std::int64_t count);
QString folderHasNoSongs(const QString& folderName);
// A folder or track a question was about, gone while it was open.
QString deletedElsewhere(const QString& name);
QString randomSongReport(const std::optional<QString>& folderName);

QString reanalyzeTrackReport(const protocol::Track& track, bool started);
QString reanalyzeFolderReport(std::optional<std::int64_t> queued);
QString reanalyzeLibraryReport(std::optional<std::int64_t> queued);

inline const QString kNeedsRoom = QStringLiteral("Start or join a room to queue songs.");

}  // namespace korvanta::library
