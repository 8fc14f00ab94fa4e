#pragma once

// What each track and folder offers: the entries of their action menus and
// the controls a row or tile draws, from whether the user is in a room and
// may write the library shown.

#include "protocol/library.h"

#include <QString>

#include <vector>

namespace korvanta::library {

struct ItemContext {
    bool inRoom = false;
    bool canWrite = false;
    // One's own library. Folder sharing edits the signed-in user's sharing
    // profile, which has no notion of another owner's folders, so a member's
    // library never offers it, even with write access; nor a folder's sync,
    // which names no owner.
    bool isOwn = true;
};

struct MenuEntry {
    QString value;  // "queue", "playlist", "rename", …: what the screen runs
    QString text;
    bool operator==(const MenuEntry&) const = default;
};

std::vector<MenuEntry> trackMenu(const ItemContext& context, const protocol::Track& track);
std::vector<MenuEntry> folderMenu(const ItemContext& context, const protocol::Folder& folder);

// The controls drawn on a track row or tile.
struct TrackAffordances {
    bool selectionMark = false;  // in selection mode, instead of the handle
    bool dragHandle = false;
    bool playlistMark = false;  // rows only
    bool actionsButton = false;
    bool tapAdds = false;      // a tap queues the track
    bool tapSelects = false;   // a tap toggles the selection
    bool playOverlay = false;  // tiles, while hovered
    bool operator==(const TrackAffordances&) const = default;
};
TrackAffordances trackAffordances(const ItemContext& context, bool selectionMode);

// Folders keep their handle always and show the menu button when the menu
// has anything to offer.
bool folderMenuOffered(const ItemContext& context);

}  // namespace korvanta::library
