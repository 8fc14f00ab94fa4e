#pragma once

// The queue panels and their dialogs made as start-up makes them (the panel
// factory and the dialogs factory on watched inputs), over fake state that a
// test changes at will and commands that are only recorded.

#include "../ui/picker_fixture.h"
#include "fake_clock.h"
#include "recording_queue_commands.h"
#include "screens/queue/queue_dialog_models.h"
#include "screens/queue/queue_panel_factory.h"
#include "services/library/queue_upload_run.h"
#include "state/last_fade_memory.h"
#include "state/library_notifier.h"
#include "state/room_notifier.h"
#include "state/session_notifiers.h"
#include "ui/dialog_host.h"
#include "ui/route_stack.h"
#include "ui/snack_bar_controller.h"

#include <memory>

namespace korvanta::testing {

struct QueuePanelWorld {
    FakeClock clock;
    RoomNotifier room{clock};
    RecordingQueueCommands commands{&room};
    LastFadeMemory fadeMemory;
    ValueNotifier<std::int64_t> position{0};
    ValueNotifier<QString> httpBase{QStringLiteral("http://server")};
    LibraryNotifier library;
    PlaylistsNotifier playlists;
    RouteStack routes;
    // The window's dialog host: the queue's sheets and dialogs open through it.
    DialogHost dialogHost{&routes};
    SnackBarController snackBars{clock};
    // Set before the first panel is made; none: files cannot be uploaded.
    std::unique_ptr<QueueUploadRun> uploads;
    // How a panel walks dropped folders; none: the file system's walk.
    queue::DropExpander expander;

    Watched<std::shared_ptr<const protocol::Room>> watchedRoom{&room, [this] { return room.value(); }};
    Watched<QString> watchedHttpBase{&httpBase, [this] { return httpBase.value(); }};

    // Whether an absent room is joined again (a dropped connection).
    bool rejoining = true;
    queue::QueueDialogsFactory dialogs{
        {watchedRoom, watchedHttpBase, {&library, &playlists}, [this] { return rejoining; }}, commands, &routes};
    const bool dialogsHosted = [this] {
        dialogs.setDialogs(&dialogHost);
        return true;
    }();

    // The factory, made on first use so a test can set the uploads first.
    queue::QueuePanelFactory& panels() {
        if (!panels_)
            panels_ = std::make_unique<queue::QueuePanelFactory>(
                queue::QueuePanelInputs{watchedRoom,
                                        {&position, [this] { return position.value(); }},
                                        watchedHttpBase,
                                        {&library, [this] { return library.value(); }},
                                        {&playlists, [this] { return playlists.shared(); }}},
                commands,
                queue::QueuePanelTools{clock, fadeMemory, uploads.get(), &snackBars, &routes, &dialogs,
                                       [this](QStringList paths) {
                                           return expander ? expander(std::move(paths))
                                                           : expandDrop(std::move(paths));
                                       }});
        return *panels_;
    }
    // A panel's controller owned by the test.
    std::unique_ptr<queue::QueuePanelController> panel(bool workspaceMode = false) {
        std::unique_ptr<queue::QueuePanelController> made(panels().create(workspaceMode, nullptr));
        made->setParent(nullptr);
        return made;
    }

private:
    std::unique_ptr<queue::QueuePanelFactory> panels_;
};

}  // namespace korvanta::testing
