#pragma once

// What two menu entries await: the dialog that shares a folder of one's own
// library, and the picker that adds a track to one of one's playlists.

#include "protocol/library.h"
#include "services/library/library_commands.h"

#include <QCoroTask>
#include <QString>

#include <memory>

namespace korvanta::library {

class LibraryMenuDialogs {
public:
    virtual ~LibraryMenuDialogs() = default;
    // The folder's share level, read from the profile and saved from the
    // dialog through `verbs`; true once saved, false when closed without.
    virtual QCoro::Task<bool> shareFolder(protocol::Folder folder,
                                          std::shared_ptr<LibraryCommands> verbs) = 0;
    // The picker of one's own playlists for this track; ends when it closes.
    // What it adds goes through the playlists' own dialogs.
    virtual QCoro::Task<> addToPlaylist(QString trackId, QString trackTitle) = 0;
};

}  // namespace korvanta::library
