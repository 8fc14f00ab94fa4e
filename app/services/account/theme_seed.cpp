#include "services/account/theme_seed.h"

#include "state/room_notifier.h"

namespace korvanta {

namespace {

std::optional<std::int64_t> sessionColor(const Watched<ConnectionState>& session) {
    const auto user = session().user;
    return user ? user->colorSeed : std::nullopt;
}

}  // namespace

MyThemeColorNotifier::MyThemeColorNotifier(Watched<ConnectionState> session, QObject* parent)
    : Notifier(parent), session_(std::move(session)) {
    sessionColor_ = sessionColor(session_);
    color_ = sessionColor_;
    if (session_.changes) {
        QObject::connect(session_.changes, &Notifier::changed, this, [this] {
            const auto color = sessionColor(session_);
            if (color == sessionColor_) return;
            sessionColor_ = color;
            set(color);
        });
    }
}

void MyThemeColorNotifier::set(std::optional<std::int64_t> color) {
    color_ = color;
    Q_EMIT changed();
}

std::int64_t activeThemeSeed(const std::optional<QString>& viewedOwner,
                             const std::optional<std::string>& userId,
                             const std::optional<std::int64_t>& myColor, const protocol::Room* room) {
    const std::int64_t own = myColor.value_or(kDefaultThemeColor);
    if (!viewedOwner || (userId && viewedOwner->toStdString() == *userId)) return own;
    if (!room) return kDefaultThemeColor;
    for (const auto& member : room->members) {
        if (member.userId == viewedOwner->toStdString()) return member.colorSeed.value_or(kDefaultThemeColor);
    }
    return kDefaultThemeColor;
}

ActiveThemeSeedNotifier::ActiveThemeSeedNotifier(Watched<ConnectionState> session,
                                                 ViewedLibraryOwnerNotifier& owner,
                                                 MyThemeColorNotifier& myColor, RoomNotifier& room,
                                                 QObject* parent)
    : Notifier(parent), session_(std::move(session)), owner_(owner), myColor_(myColor), room_(room) {
    const auto again = [this] { recompute(); };
    if (session_.changes) QObject::connect(session_.changes, &Notifier::changed, this, again);
    QObject::connect(&owner_, &Notifier::changed, this, again);
    QObject::connect(&myColor_, &Notifier::changed, this, again);
    QObject::connect(&room_, &Notifier::changed, this, again);
    recompute();
}

void ActiveThemeSeedNotifier::recompute() {
    std::optional<std::string> userId;
    if (const auto user = session_().user) userId = user->id;
    value_ = activeThemeSeed(owner_.value(), userId, myColor_.value(), room_.value().get());
    Q_EMIT changed();
}

}  // namespace korvanta
