#include "library_menus.h"

#include "library_format.h"

namespace korvanta::library {

std::vector<MenuEntry> trackMenu(const ItemContext& context, const protocol::Track& track) {
    std::vector<MenuEntry> entries;
    if (context.inRoom) entries.push_back({QStringLiteral("queue"), QStringLiteral("Add to queue")});
    entries.push_back({QStringLiteral("playlist"), QStringLiteral("Add to playlist…")});
    if (!context.canWrite) return entries;
    entries.push_back({QStringLiteral("rename"), QStringLiteral("Rename")});
    entries.push_back({QStringLiteral("target_bpm"), QStringLiteral("Target BPM…")});
    entries.push_back({QStringLiteral("correct_bpm"), QStringLiteral("Correct BPM…")});
    if (track.is<protocol::UploadTrack>()) {
        entries.push_back({QStringLiteral("reanalyze_bpm"), QStringLiteral("Re-analyze BPM")});
    }
    entries.push_back({QStringLiteral("move"), QStringLiteral("Move to…")});
    entries.push_back({QStringLiteral("delete"), QStringLiteral("Delete")});
    return entries;
}

std::vector<MenuEntry> folderMenu(const ItemContext& context, const protocol::Folder& folder) {
    std::vector<MenuEntry> entries;
    if (context.inRoom) entries.push_back({QStringLiteral("queue_all"), QStringLiteral("Add all to queue")});
    if (!context.canWrite) return entries;
    const bool mirrored = folder.lockedSource.has_value();
    if (mirrored) {
        // A sync names no owner: it would go to one's own library.
        if (context.isOwn) entries.push_back({QStringLiteral("sync_now"), QStringLiteral("Sync now")});
    } else {
        entries.push_back({QStringLiteral("rename"), QStringLiteral("Rename")});
    }
    entries.push_back({QStringLiteral("move"), QStringLiteral("Move to…")});
    entries.push_back({QStringLiteral("target_bpm"),
                       folder.targetBpm ? QStringLiteral("Target BPM: %1…").arg(roundTempo(*folder.targetBpm))
                                        : QStringLiteral("Set target BPM…")});
    entries.push_back({QStringLiteral("reanalyze_bpm"), QStringLiteral("Re-analyze BPM")});
    if (context.isOwn) entries.push_back({QStringLiteral("share"), QStringLiteral("Share folder…")});
    entries.push_back({QStringLiteral("delete"), QStringLiteral("Delete")});
    return entries;
}

TrackAffordances trackAffordances(const ItemContext& context, bool selectionMode) {
    TrackAffordances a;
    a.selectionMark = selectionMode;
    a.dragHandle = !selectionMode;
    a.playlistMark = !selectionMode && context.inRoom;
    a.actionsButton = !selectionMode && (context.canWrite || context.inRoom);
    a.tapSelects = selectionMode;
    a.tapAdds = !selectionMode && context.inRoom;
    a.playOverlay = !selectionMode && context.inRoom;
    return a;
}

bool folderMenuOffered(const ItemContext& context) {
    return context.canWrite || context.inRoom;
}

}  // namespace korvanta::library
