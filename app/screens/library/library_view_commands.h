#pragma once

// What a library screen changes outside itself, as verbs: whose library the
// app shows, whether the narrow search is open, whether a library screen is
// up, which Apple Music playlists sit at the end of their list, a link handed
// over from outside taken, and the folder a link's import went to last. The
// screen reads the state back as watched values, never writes it.

#include "core/notifier.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace korvanta {
class HiddenPlaylistIdsNotifier;
class LastImportFolder;
class LibraryMountedNotifier;
class PendingImportUrlNotifier;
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
    // The link handed over from outside the screen was taken: it goes once.
    virtual void takePendingImport() = 0;
    // The folder `userId`'s last link import went to (nothing: the root,
    // or none remembered), and remembering the next one. Store errors go to
    // the caller.
    virtual QCoro::Task<std::optional<QString>> lastImportFolder(QString userId) = 0;
    virtual QCoro::Task<> rememberImportFolder(QString userId, std::optional<QString> folderId) = 0;
};

// The verbs over the app's own state; a missing notifier: that news goes
// nowhere.
class AppLibraryViewCommands final : public LibraryViewCommands {
public:
    ViewedLibraryOwnerNotifier* owner = nullptr;
    ValueNotifier<bool>* searchActive = nullptr;
    LibraryMountedNotifier* mounted = nullptr;
    HiddenPlaylistIdsNotifier* hiddenAppleMusic = nullptr;
    PendingImportUrlNotifier* pendingImport = nullptr;
    LastImportFolder* importFolders = nullptr;

    void showLibraryOf(std::optional<QString> ownerId) override;
    void setSearchActive(bool active) override;
    void setMounted(bool mounted) override;
    void setAppleMusicPlaylistHidden(const QString& playlistId, bool hidden) override;
    void takePendingImport() override;
    QCoro::Task<std::optional<QString>> lastImportFolder(QString userId) override;
    QCoro::Task<> rememberImportFolder(QString userId, std::optional<QString> folderId) override;
};

}  // namespace korvanta::library
