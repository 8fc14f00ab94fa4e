#include "library_texts.h"

#include "core/embedded_name.h"
#include "folder_view.h"
#include "library_format.h"
#include "ui/typed_confirmation.h"

#include <QStringList>

namespace korvanta::library {

namespace {
QString quoted(const std::string& name) {
    return QLatin1Char('"') + embeddedName(name) + QLatin1Char('"');
}
}  // namespace

Confirmation deleteTrackConfirmation(const protocol::Track& track) {
    return {QStringLiteral("Delete %1?").arg(quoted(track->title)),
            QStringLiteral("Removed from your library. The audio blob is kept on disk.")};
}

Confirmation bulkDeleteConfirmation(std::int64_t count) {
    return {
        QStringLiteral("Delete %1?").arg(countText(count, QStringLiteral("track"), QStringLiteral("tracks"))),
        QStringLiteral("Removed from your library. The audio blobs are kept on disk.")};
}

Confirmation deleteFolderConfirmation(const protocol::Library& library, const protocol::Folder& folder) {
    const auto ids = folderSubtree(library.folders, folder.id);
    std::int64_t tracks = 0;
    for (const auto& track : library.tracks) {
        if (track->folderId && ids.count(*track->folderId)) ++tracks;
    }
    const auto subfolders = static_cast<std::int64_t>(ids.size()) - 1;
    Confirmation c{QStringLiteral("Delete %1?").arg(quoted(folder.name)), {}};
    if (tracks == 0 && subfolders == 0) {
        c.message = QStringLiteral("This folder is empty.");
        return c;
    }
    QStringList parts;
    if (tracks > 0) parts << countText(tracks, QStringLiteral("track"), QStringLiteral("tracks"));
    if (subfolders > 0)
        parts << countText(subfolders, QStringLiteral("subfolder"), QStringLiteral("subfolders"));
    c.message = parts.join(QStringLiteral(" and ")) +
                QStringLiteral(" will be permanently deleted. This cannot be undone.");
    c.destructive = true;
    return c;
}

Confirmation reanalyzeFolderConfirmation(const protocol::Folder& folder) {
    return {
        QStringLiteral("Re-analyze BPM in %1?").arg(quoted(folder.name)),
        QStringLiteral("Re-runs the BPM detector on every uploaded track in this folder, including "
                       "subfolders. Detected BPMs are cleared up front so you can watch each one fill back "
                       "in as it finishes. Manual BPM overrides are kept untouched."),
        QStringLiteral("Re-analyze")};
}

Confirmation reanalyzeLibraryConfirmation() {
    return {
        QStringLiteral("Re-analyze BPM?"),
        QStringLiteral("Re-runs the BPM detector on every uploaded track in your library. Existing detected "
                       "BPMs are cleared up front so you can watch each one fill back in as it finishes — "
                       "takes a few minutes for a sizable library. Manual BPM overrides are kept untouched."),
        QStringLiteral("Re-analyze")};
}

QString eraseDialogMessage(std::int64_t tracks, std::int64_t folders) {
    return QStringLiteral("This will permanently delete %1 and %2. It cannot be undone.")
        .arg(countText(tracks, QStringLiteral("track"), QStringLiteral("tracks")),
             countText(folders, QStringLiteral("folder"), QStringLiteral("folders")));
}

bool eraseArmed(const QString& typed) {
    return typedWordConfirms(typed, QStringLiteral("ERASE"), false);
}

QString erasedReport(std::int64_t tracks, std::int64_t folders) {
    return QStringLiteral("Erased %1 and %2.")
        .arg(countText(tracks, QStringLiteral("track"), QStringLiteral("tracks")),
             countText(folders, QStringLiteral("folder"), QStringLiteral("folders")));
}

QString bulkAddedReport(std::int64_t count) {
    return QStringLiteral("Added %1 to the queue")
        .arg(countText(count, QStringLiteral("song"), QStringLiteral("songs")));
}

QString folderAddedReport(const QString& folderName, std::int64_t count) {
    return QStringLiteral("Added \"%1\" — %2 to the queue")
        .arg(embeddedName(folderName), countText(count, QStringLiteral("song"), QStringLiteral("songs")));
}

QString deletedElsewhere(const QString& name) {
    return QStringLiteral("\"%1\" was deleted on another device.").arg(embeddedName(name));
}

QString folderHasNoSongs(const QString& folderName) {
    return QStringLiteral("No songs in \"%1\" to add.").arg(embeddedName(folderName));
}

QString randomSongReport(const std::optional<QString>& folderName) {
    if (!folderName) return QStringLiteral("Adding a random song to the queue…");
    return QStringLiteral("Adding a random song from \"%1\"…").arg(embeddedName(*folderName));
}

QString reanalyzeTrackReport(const protocol::Track& track, bool started) {
    if (!started) return QStringLiteral("A BPM re-analysis is already running — try again when it finishes.");
    return QStringLiteral("Re-analyzing %1 — the BPM will fill back in shortly.").arg(quoted(track->title));
}

QString reanalyzeFolderReport(std::optional<std::int64_t> queued) {
    if (!queued) return QStringLiteral("A BPM re-analysis is already running — BPMs are filling in.");
    if (*queued == 0) return QStringLiteral("No uploaded tracks in this folder to analyze.");
    return QStringLiteral("Re-analyzing %1 — BPMs will fill back in as each one finishes.")
        .arg(countText(*queued, QStringLiteral("track"), QStringLiteral("tracks")));
}

QString reanalyzeLibraryReport(std::optional<std::int64_t> queued) {
    if (!queued) return QStringLiteral("A BPM re-analysis is already running — BPMs are filling in.");
    if (*queued == 0) return QStringLiteral("No uploaded tracks to analyze.");
    return QStringLiteral("Cleared and re-analyzing %1. BPMs will fill back in as each one finishes.")
        .arg(countText(*queued, QStringLiteral("track"), QStringLiteral("tracks")));
}

}  // namespace korvanta::library
