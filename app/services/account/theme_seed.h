#pragma once

#include "core/watched.h"
#include "services/library/viewed_library.h"
#include "state/connection_state.h"

#include <cstdint>
#include <optional>

namespace korvanta {

inline constexpr std::int64_t kDefaultThemeColor = 0xFF4C1D95;

// The user's profile colour (ARGB). A colour picked by the user stays until
// the session's own colour changes (a new welcome, another user, sign-out).
class MyThemeColorNotifier final : public Notifier {
    Q_OBJECT
public:
    explicit MyThemeColorNotifier(Watched<ConnectionState> session, QObject* parent = nullptr);

    const std::optional<std::int64_t>& value() const { return color_; }
    void set(std::optional<std::int64_t> color);

private:
    Watched<ConnectionState> session_;
    std::optional<std::int64_t> sessionColor_;
    std::optional<std::int64_t> color_;
};

// The colour the interface is seeded with: the viewed member's while their
// library is open, otherwise one's own.
std::int64_t activeThemeSeed(const std::optional<QString>& viewedOwner,
                             const std::optional<std::string>& userId,
                             const std::optional<std::int64_t>& myColor, const protocol::Room* room);

class ActiveThemeSeedNotifier final : public Notifier {
    Q_OBJECT
public:
    ActiveThemeSeedNotifier(Watched<ConnectionState> session, ViewedLibraryOwnerNotifier& owner,
                            MyThemeColorNotifier& myColor, RoomNotifier& room, QObject* parent = nullptr);

    std::int64_t value() const { return value_; }

private:
    void recompute();

    Watched<ConnectionState> session_;
    ViewedLibraryOwnerNotifier& owner_;
    MyThemeColorNotifier& myColor_;
    RoomNotifier& room_;
    std::int64_t value_ = kDefaultThemeColor;
};

}  // namespace korvanta
