#pragma once

// The closed sets of the wire format. Members are declared in wire order: the
// position of a member is its index in EnumNames<E>::names, and play-mode
// dispatch and the device icon go by that position. Decode with
// enumFromName<E> (unknown names are "No element"), encode with enumName.

#include "protocol/enum_names.h"

#include <array>
#include <string_view>

namespace korvanta::protocol {

enum class PlaybackMode { playOne, playAll, playAllRepeatLast, repeatOne, repeatAll, random, repeatRandom };
enum class SpacerMode { silent, filler, clap };
enum class QueueItemKind { track, spacer };
enum class QueueRandomSourceKind { folder, playlist, trackPool };
enum class RandomPoolTrackSource { spotify, youtube, appleMusic };
enum class DeviceKind { phone, tablet, desktop };
enum class MemberLibraryShareLevel { none, read, write };
enum class PresenceEventKind { joined, left };
enum class RoomExitReason { removed, closed };
enum class FolderLockedSource { spotify };
enum class FolderSyncState { ok, syncing, error, unavailable };
enum class LinkedAccountPlatform { spotify, youtube, appleMusic };
enum class PlaybackCommandKind { play, pause, seek, next };
// Only ever sent: nothing decodes it, but the lookup exists like for the others.
enum class QueueAddRandomKind { folder, playlist, trackPool };

template <>
struct EnumNames<PlaybackMode> {
    static constexpr std::string_view type = "PlaybackMode";
    static constexpr std::array<std::string_view, 7> names{
        "play_one",   "play_all", "play_all_repeat_last", "repeat_one",
        "repeat_all", "random",   "repeat_random"};
};

template <>
struct EnumNames<SpacerMode> {
    static constexpr std::string_view type = "SpacerMode";
    static constexpr std::array<std::string_view, 3> names{"silent", "filler", "clap"};
};

template <>
struct EnumNames<QueueItemKind> {
    static constexpr std::string_view type = "QueueItemKind";
    static constexpr std::array<std::string_view, 2> names{"track", "spacer"};
};

template <>
struct EnumNames<QueueRandomSourceKind> {
    static constexpr std::string_view type = "QueueRandomSourceKind";
    static constexpr std::array<std::string_view, 3> names{"folder", "playlist", "trackPool"};
};

template <>
struct EnumNames<RandomPoolTrackSource> {
    static constexpr std::string_view type = "RandomPoolTrackSource";
    static constexpr std::array<std::string_view, 3> names{"spotify", "youtube", "appleMusic"};
};

template <>
struct EnumNames<DeviceKind> {
    static constexpr std::string_view type = "DeviceKind";
    static constexpr std::array<std::string_view, 3> names{"phone", "tablet", "desktop"};
};

template <>
struct EnumNames<MemberLibraryShareLevel> {
    static constexpr std::string_view type = "MemberLibraryShareLevel";
    static constexpr std::array<std::string_view, 3> names{"none", "read", "write"};
};

template <>
struct EnumNames<PresenceEventKind> {
    static constexpr std::string_view type = "PresenceEventKind";
    static constexpr std::array<std::string_view, 2> names{"joined", "left"};
};

template <>
struct EnumNames<RoomExitReason> {
    static constexpr std::string_view type = "RoomExitReason";
    static constexpr std::array<std::string_view, 2> names{"removed", "closed"};
};

template <>
struct EnumNames<FolderLockedSource> {
    static constexpr std::string_view type = "FolderLockedSource";
    static constexpr std::array<std::string_view, 1> names{"spotify"};
};

template <>
struct EnumNames<FolderSyncState> {
    static constexpr std::string_view type = "FolderSyncState";
    static constexpr std::array<std::string_view, 4> names{"ok", "syncing", "error", "unavailable"};
};

template <>
struct EnumNames<LinkedAccountPlatform> {
    static constexpr std::string_view type = "LinkedAccountPlatform";
    static constexpr std::array<std::string_view, 3> names{"spotify", "youtube", "appleMusic"};
};

template <>
struct EnumNames<PlaybackCommandKind> {
    static constexpr std::string_view type = "PlaybackCommandKind";
    static constexpr std::array<std::string_view, 4> names{"play", "pause", "seek", "next"};
};

template <>
struct EnumNames<QueueAddRandomKind> {
    static constexpr std::string_view type = "QueueAddRandomKind";
    static constexpr std::array<std::string_view, 3> names{"folder", "playlist", "trackPool"};
};

}  // namespace korvanta::protocol
