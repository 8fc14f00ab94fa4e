#pragma once

// What every queue panel follows and what it acts with, as the composition
// hands them over: the room and the rest as watched values, the room's
// requests through QueueCommands, and the few app-wide helpers of a panel.

#include "core/watched.h"
#include "platform/drop_expansion.h"
#include "protocol/library.h"
#include "protocol/playlist.h"
#include "protocol/room.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace korvanta {
class Clock;
class LastFadeMemory;
class QueueUploadRun;
class RouteStack;
class SnackBarController;
}  // namespace korvanta

namespace korvanta::queue {

class QueueDialogsFactory;

struct QueuePanelInputs {
    Watched<std::shared_ptr<const protocol::Room>> room;
    // The player's position; the panels keep whole seconds of it.
    Watched<std::int64_t> positionMs;
    // Where relative cover addresses resolve (the server's HTTP base).
    Watched<QString> httpBase;
    // What break rows name their filler from.
    Watched<std::shared_ptr<const protocol::Library>> library;
    Watched<std::shared_ptr<const std::vector<protocol::Playlist>>> playlists;
};

// How dropped paths become upload jobs (folders walked off the interface
// thread); tests hand their own.
using DropExpander = std::function<QCoro::Task<std::vector<DroppedFile>>(QStringList)>;

struct QueuePanelTools {
    Clock& clock;
    // The fader's length to restore, shared by every panel.
    LastFadeMemory& lastFade;
    QueueUploadRun* uploads = nullptr;        // none: files cannot be uploaded
    SnackBarController* snackBars = nullptr;  // none: reports go to the log only
    RouteStack* routes = nullptr;             // where the toolbar's menus and the file dialog go
    QueueDialogsFactory* dialogs = nullptr;   // the sheets and dialogs the panel opens
    DropExpander expandDrop;                  // none: the file system's walk
};

}  // namespace korvanta::queue
