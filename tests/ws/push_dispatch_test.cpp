#include "ws/push_dispatch.h"

#include "platform/clock.h"
#include "state/library_notifier.h"
#include "state/room_notifier.h"
#include "state/session_notifiers.h"
#include "ws/ws_client.h"

#include "session_notifiers_set.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace korvanta::testing {
namespace {

using PushNotifiers = testing::SessionNotifiersSet;

// The storage of a pushed value's largest list, in the decoded message and
// then in its notifier: the same storage means the value was moved in.
TEST(PushDispatch, LargeValuesMoveIntoTheirNotifiersWithoutACopy) {
    using protocol::ServerToClientMessage;
    struct Case {
        const char* name;
        std::string frame;
        std::function<const void*(const ServerToClientMessage&)> decoded;
        std::function<const void*(PushNotifiers&)> held;
    };
    const std::string track =
        R"({"source":"upload","id":"t1","userId":"u1","sortOrder":1.0,"blobSha":"sha","title":"Waltz","createdAt":1})";
    const std::vector<Case> cases = {
        {"room_state",
         R"({"type":"room_state","room":{"id":"r1","name":"Studio","hostUserId":"u1","masterDeviceId":"d1",)"
         R"("masterConnId":"c1","createdAt":1,"members":[],"queue":[{"id":"q1","addedByUserId":"u1",)"
         R"("addedAt":1,"kind":"track","track":)" +
             track +
             R"(}],"playbackMode":"play_all","playing":false,"queueDefaults":{"fadeStartAtMs":0,)"
             R"("fadeDurationMs":0,"defaultSpacerMs":0}}})",
         [](const ServerToClientMessage& m) -> const void* {
             return m.as<protocol::RoomState>()->room.queue.data();
         },
         [](PushNotifiers& n) -> const void* { return n.room.value()->queue.data(); }},
        {"library_state",
         R"({"type":"library_state","library":{"userId":"u1","folders":[],"tracks":[)" + track + "]}}",
         [](const ServerToClientMessage& m) -> const void* {
             return m.as<protocol::LibraryState>()->library.tracks.data();
         },
         [](PushNotifiers& n) -> const void* { return n.library.value()->tracks.data(); }},
        {"room_list",
         R"({"type":"room_list","rooms":[{"id":"r1","name":"Studio","memberCount":1,"createdAt":1}]})",
         [](const ServerToClientMessage& m) -> const void* {
             return m.as<protocol::RoomList>()->rooms.data();
         },
         [](PushNotifiers& n) -> const void* { return n.roomList.value().data(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PushNotifiers notifiers;
        auto message = WsClient::decodeFrame(c.frame);
        const void* decoded = c.decoded(message);
        ASSERT_NE(decoded, nullptr);
        deliverPush(notifiers.refs(), std::move(message));
        EXPECT_EQ(c.held(notifiers), decoded);
    }
}

}  // namespace
}  // namespace korvanta::testing
