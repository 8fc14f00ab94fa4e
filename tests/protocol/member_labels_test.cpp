#include "protocol/member_labels.h"

#include <gtest/gtest.h>

namespace korvanta::protocol {
namespace {

Member member(std::string displayName, DeviceKind kind, std::string deviceId) {
    Member m;
    m.userId = "u7";
    m.displayName = std::move(displayName);
    m.connId = "c7";
    m.deviceId = std::move(deviceId);
    m.deviceKind = kind;
    return m;
}

TEST(CleanMemberDisplayName, TrimsAndDropsEmptyAndIdLikeNames) {
    struct Case {
        std::optional<std::string_view> name;
        std::optional<std::string> clean;
    };
    const Case cases[] = {
        {"  Ana  ", "Ana"},
        {"", std::nullopt},
        {" \t ", std::nullopt},
        {std::nullopt, std::nullopt},
        {"3F2504E0-4F89-11D3-9A0C-0305E82C3301 (guest)", std::nullopt},
        {"3f2504e0-4f89-11d3-9a0c-0305e82c3301", std::nullopt},
        {"Guest 3f2504e0-4f89-11d3-9a0c-0305e82c3301", "Guest 3f2504e0-4f89-11d3-9a0c-0305e82c3301"},
        {"3f2504e0-4f89-11d3-9a0c", "3f2504e0-4f89-11d3-9a0c"},
        {"\u00a0Zoë\u3000", "Zoë"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cleanMemberDisplayName(c.name), c.clean) << c.name.value_or("<absent>");
    }
}

TEST(MemberLabels, TitleAndSubtitleOfEachKindOfRow) {
    struct Case {
        Member member;
        bool isSelf;
        std::string title;
        std::string subtitle;
    };
    const Case cases[] = {
        {member("Ana", DeviceKind::desktop, "abcdefgh12"), true, "You", "This desktop - Ana"},
        {member(" ", DeviceKind::desktop, "abcdefgh12"), true, "You", "This desktop"},
        {member("Ben", DeviceKind::phone, "abcdefgh12"), false, "Ben", "Phone - device abcdefgh..."},
        {member("", DeviceKind::tablet, "abcdefgh"), false, "Tablet device", "Tablet - device abcdefgh"},
        {member("3f2504e0-4f89-11d3-9a0c-0305e82c3301", DeviceKind::phone, "p1"), false, "Phone device",
         "Phone - device p1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(memberTitle(c.member, c.isSelf), c.title) << c.title;
        EXPECT_EQ(memberSubtitle(c.member, c.isSelf), c.subtitle) << c.subtitle;
    }
}

TEST(MemberLabels, ShortDeviceIdCutsOnCharacters) {
    EXPECT_EQ(shortDeviceId("abcdefghi"), "abcdefgh...");
    EXPECT_EQ(shortDeviceId("abcdefgh"), "abcdefgh");
    EXPECT_EQ(shortDeviceId(""), "");
    EXPECT_EQ(shortDeviceId("ääääääääää"), "ääääääää...");
}

TEST(MemberLabels, DebugDetailsListTheIdsAndTheNameOnlyWhenUsable) {
    EXPECT_EQ(memberDebugDetails(member(" Ana ", DeviceKind::phone, "device-1")),
              "Name: Ana\nUser ID: u7\nDevice: phone\nDevice ID: device-1\nConnection ID: c7");
    EXPECT_EQ(memberDebugDetails(member("", DeviceKind::tablet, "device-1")),
              "User ID: u7\nDevice: tablet\nDevice ID: device-1\nConnection ID: c7");
}

}  // namespace
}  // namespace korvanta::protocol
