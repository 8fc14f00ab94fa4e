#pragma once

// What a library screen changes outside itself, as verbs: whose library the
// app shows, whether the narrow search is open, whether a library screen is
// up, and which Apple Music playlists sit at the end of their list. The
// screen reads all of these back as watched values, never writes them.

#include "core/notifier.h"

#include <QString>

#include <optional>

namespace korvanta {
class HiddenPlaylistIdsNotifier;
class LibraryMountedNotifier;
class ViewedLibraryOwnerNotifier;
}  // namespace korvanta

namespace korvanta::library {

class LibraryViewCommands {
public:
    virtual ~LibraryViewCommands() = default;
    // Whose library to show: nothing for one's own. Asked even for the one
    // shown: every asking fetches it again.
    virtual void showLibraryOf(std::optional<QString> ownerId) = 0;
    // The narrow search opened or folded away: the now-playing bar makes
    // room for it.
    virtual void setSearchActive(bool active) = 0;
    // A library screen is up (after its first frame), or went.
    virtual void setMounted(bool mounted) = 0;
    // An Apple Music playlist goes to the end of its list, or back.
    virtual void setAppleMusicPlaylistHidden(const QString& playlistId, bool hidden) = 0;
};

// The verbs over the app's own state; a missing notifier: that news goes
// nowhere.
class AppLibraryViewCommands final : public LibraryViewCommands {
public:
    ViewedLibraryOwnerNotifier* owner = nullptr;
    ValueNotifier<bool>* searchActive = nullptr;
    LibraryMountedNotifier* mounted = nullptr;
    HiddenPlaylistIdsNotifier* hiddenAppleMusic = nullptr;

    void showLibraryOf(std::optional<QString> ownerId) override;
    void setSearchActive(bool active) override;
    void setMounted(bool mounted) override;
    void setAppleMusicPlaylistHidden(const QString& playlistId, bool hidden) override;
};

}  // namespace korvanta::library
