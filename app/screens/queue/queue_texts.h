#pragma once

// What the rows and the toolbar of the queue say.

#include "protocol/room.h"

#include <cstdint>
#include <optional>
#include <string>

namespace korvanta::queue {

// A track item with its own fade or speed; breaks never count.
bool itemHasOverrides(const protocol::QueueItem& item);
// The source dot of a track row (ARGB), none for uploads.
std::optional<std::uint32_t> sourceDotColor(const protocol::Track& track);
std::string rerollTooltip(const protocol::QueueItem& item);
// The meta line's first column: folder, " · ", artist.
std::string metaFolderArtist(const protocol::QueueItem& item);
std::string bpmText(const protocol::QueueItem& item);
std::string trackDurationText(const protocol::QueueItem& item);
// "Clap break · max 1:30", "Break · 2:00", with " · 3♪" for count-in beeps.
std::string breakMainText(const protocol::QueueItem& item);
std::string breakBeepsText(const protocol::QueueItem& item);
// A break plays filler text only without a mode or in filler mode.
bool breakShowsFiller(const protocol::QueueItem& item);

// Toolbar.
std::string playbackModeLabel(protocol::PlaybackMode mode);
// The icon (queue_icons) of a play type.
std::string playbackModeIcon(protocol::PlaybackMode mode);
std::string faderLabel(const protocol::QueueDefaults& defaults);
std::string faderTooltip(const protocol::QueueDefaults& defaults);
std::string breakButtonTooltip(const protocol::QueueDefaults& defaults);
std::string breakSettingsMenuText(const protocol::QueueDefaults& defaults);
std::string clearQueueMessage(std::size_t count);
// One toolbar row from 560 px.
inline bool toolbarSingleRow(double width) {
    return width >= 560;
}

// The workspace side panel's width, 0 when it does not show.
int workspaceSidePanelWidth(bool workspaceMode, double availableWidth, bool queueEmpty);

}  // namespace korvanta::queue
