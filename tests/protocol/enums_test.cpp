#include "protocol/enums.h"
#include "protocol/json_decode.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace korvanta::protocol {
namespace {

struct EnumCase {
    std::string type;
    std::vector<std::string> names;
    // Checks every position: name, round trip and debug text.
    std::function<void(const EnumCase&)> check;
};

template <class E>
EnumCase enumCase(std::string type, std::vector<std::string> names) {
    return {std::move(type), std::move(names), [](const EnumCase& c) {
                ASSERT_EQ(EnumNames<E>::names.size(), c.names.size()) << c.type;
                EXPECT_EQ(EnumNames<E>::type, c.type);
                for (std::size_t i = 0; i < c.names.size(); ++i) {
                    const auto member = static_cast<E>(i);
                    EXPECT_EQ(enumName(member), c.names[i]) << c.type << " #" << i;
                    EXPECT_EQ(enumFromName<E>(c.names[i]), member) << c.type << " " << c.names[i];
                    EXPECT_EQ(enumDebugName(member), c.type + "." + c.names[i]);
                }
                for (const std::string bad : {"", "Spotify", "spotify ", "track_pool", "unknown"}) {
                    bool known = false;
                    for (const auto& n : c.names) known = known || n == bad;
                    if (known) continue;
                    try {
                        enumFromName<E>(bad);
                        ADD_FAILURE() << c.type << " accepted '" << bad << "'";
                    } catch (const StateError& e) {
                        EXPECT_STREQ(e.what(), "No element");
                    }
                }
            }};
}

TEST(ProtocolEnums, EveryEnumerationHasItsWireNamesInOrder) {
    const std::vector<EnumCase> cases = {
        enumCase<PlaybackMode>("PlaybackMode", {"play_one", "play_all", "play_all_repeat_last", "repeat_one",
                                                "repeat_all", "random", "repeat_random"}),
        enumCase<SpacerMode>("SpacerMode", {"silent", "filler", "clap"}),
        enumCase<QueueItemKind>("QueueItemKind", {"track", "spacer"}),
        enumCase<QueueRandomSourceKind>("QueueRandomSourceKind", {"folder", "playlist", "trackPool"}),
        enumCase<RandomPoolTrackSource>("RandomPoolTrackSource", {"spotify", "youtube", "appleMusic"}),
        enumCase<DeviceKind>("DeviceKind", {"phone", "tablet", "desktop"}),
        enumCase<MemberLibraryShareLevel>("MemberLibraryShareLevel", {"none", "read", "write"}),
        enumCase<PresenceEventKind>("PresenceEventKind", {"joined", "left"}),
        enumCase<RoomExitReason>("RoomExitReason", {"removed", "closed"}),
        enumCase<FolderLockedSource>("FolderLockedSource", {"spotify"}),
        enumCase<FolderSyncState>("FolderSyncState", {"ok", "syncing", "error", "unavailable"}),
        enumCase<LinkedAccountPlatform>("LinkedAccountPlatform", {"spotify", "youtube", "appleMusic"}),
        enumCase<PlaybackCommandKind>("PlaybackCommandKind", {"play", "pause", "seek", "next"}),
        enumCase<QueueAddRandomKind>("QueueAddRandomKind", {"folder", "playlist", "trackPool"}),
    };
    EXPECT_EQ(cases.size(), 14u);
    for (const auto& c : cases) c.check(c);
}

TEST(ProtocolEnums, LookupIsExactAndPositionMatters) {
    EXPECT_EQ(enumFromName<PlaybackMode>("play_all"), PlaybackMode::playAll);
    EXPECT_EQ(static_cast<int>(PlaybackMode::playAll), 1);
    EXPECT_EQ(static_cast<int>(DeviceKind::desktop), 2);
    EXPECT_THROW(enumFromName<PlaybackMode>("Play_all"), StateError);
    EXPECT_THROW(enumFromName<PlaybackMode>("play_all "), StateError);
    EXPECT_EQ(enumFromName<QueueRandomSourceKind>("trackPool"), QueueRandomSourceKind::trackPool);
}

TEST(ProtocolEnums, ReadFromJsonAsStringsOnly) {
    parseJsonObject(R"({"a":"repeat_random","b":3,"c":null})", [](const JsonObject& o) {
        EXPECT_EQ(o.requireEnum<PlaybackMode>("a"), PlaybackMode::repeatRandom);
        EXPECT_THROW(o.requireEnum<PlaybackMode>("b"), JsonTypeError);
        EXPECT_FALSE(o.optEnum<PlaybackMode>("c").has_value());
        EXPECT_THROW(o.requireEnum<PlaybackMode>("c"), JsonTypeError);
        return 0;
    });
}

}  // namespace
}  // namespace korvanta::protocol
