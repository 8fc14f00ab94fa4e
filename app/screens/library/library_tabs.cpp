#include "library_tabs.h"

#include "core/embedded_name.h"
#include "protocol/api_errors.h"
#include "protocol/humanize_error.h"

#include <QRegularExpression>

#include <algorithm>
#include <set>

namespace korvanta::library {

std::vector<SourceTile> sourceTiles(const SourceTileInputs& in) {
    std::vector<SourceTile> tiles;
    QString tracks = QStringLiteral("%1 tracks").arg(in.trackCount);
    if (in.ownerName) tracks += QStringLiteral(" · ") + embeddedName(*in.ownerName);
    tiles.push_back(
        {LibraryTab::library, QStringLiteral("Library"), QStringLiteral("library_music"), 0, tracks});
    tiles.push_back({LibraryTab::myPlaylists, QStringLiteral("My playlists"), QStringLiteral("queue_music"),
                     0,
                     in.playlistCount == 1 ? QStringLiteral("1 playlist")
                                           : QStringLiteral("%1 playlists").arg(in.playlistCount)});
    tiles.push_back({LibraryTab::spotify, QStringLiteral("Synced"), QStringLiteral("sync"), 0xFF1DB954,
                     QStringLiteral("From Spotify")});
    if (in.appleMusicConfigured) {
        const bool linked = in.ownerName || in.appleMusicLinked;
        QString sublabel = in.ownerName ? QStringLiteral("Shared source")
                           : linked     ? QStringLiteral("Browse playlists")
                                        : QStringLiteral("Tap to link");
        tiles.push_back({LibraryTab::appleMusic, QStringLiteral("Apple Music"), QStringLiteral("album"),
                         0xFFFA243C, sublabel, !linked});
    }
    return tiles;
}

QString shortenSublabel(const QString& sublabel) {
    static const QRegularExpression leadingDigits(QStringLiteral("^(\\d+)"));
    const auto match = leadingDigits.match(sublabel);
    return match.hasMatch() ? match.captured(1) : sublabel;
}

TabTapOutcome tapTab(LibraryTab current, const SourceTile& tapped) {
    if (tapped.needsLink) return TabTapOutcome::openPlayerPage;
    if (tapped.tab != current) return TabTapOutcome::select;
    switch (tapped.tab) {
        case LibraryTab::library:
            return TabTapOutcome::backToRoot;
        case LibraryTab::myPlaylists:
            return TabTapOutcome::backToPlaylists;
        case LibraryTab::appleMusic:
            return TabTapOutcome::backToAppleMusicList;
        case LibraryTab::spotify:
            break;
    }
    return TabTapOutcome::nothing;
}

std::vector<RailEntry> railEntries(const protocol::Room& room, const std::string& selfUserId, bool viewingOwn,
                                   const std::string& viewedOwnerId) {
    std::vector<RailEntry> members;
    std::set<std::string> seen;
    for (const auto& m : room.members) {
        if (m.userId == selfUserId || !seen.insert(m.userId).second) continue;
        if (m.libraryShareLevel == protocol::MemberLibraryShareLevel::none) continue;
        const QString name = QString::fromStdString(m.displayName);
        members.push_back(
            {m.userId, name, name,
             m.pictureUrl ? std::optional<QString>(QString::fromStdString(*m.pictureUrl)) : std::nullopt,
             m.libraryShareLevel, !viewingOwn && m.userId == viewedOwnerId, false});
    }
    if (members.empty()) return {};
    // Code units, not the locale: capitals before lower case.
    std::stable_sort(members.begin(), members.end(), [](const RailEntry& a, const RailEntry& b) {
        return a.displayName.toStdU16String() < b.displayName.toStdU16String();
    });
    const protocol::Member* me = nullptr;
    for (const auto& m : room.members) {
        if (m.userId == selfUserId) {
            me = &m;
            break;
        }
    }
    if (!me && !room.members.empty()) me = &room.members.front();
    RailEntry you{
        selfUserId,
        QStringLiteral("You"),
        me ? QString::fromStdString(me->displayName) : QString(),
        me && me->pictureUrl ? std::optional<QString>(QString::fromStdString(*me->pictureUrl)) : std::nullopt,
        protocol::MemberLibraryShareLevel::write,
        viewingOwn,
        true};
    members.insert(members.begin(), std::move(you));
    return members;
}

RailPlacement railPlacement(bool inRoom, bool signedIn, bool embedded, double windowWidth,
                            double availableWidth) {
    if (!inRoom || !signedIn) return RailPlacement::none;
    if (embedded && windowWidth >= 900) return RailPlacement::none;  // the room view shows its own rail
    return availableWidth >= 900 ? RailPlacement::beside : RailPlacement::above;
}

QString viewedLibraryErrorMessage(const std::exception_ptr& error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const SharedLibraryNoAccessException&) {
        return QStringLiteral("This member has stopped sharing their library with this room.");
    } catch (...) {
    }
    return QString::fromStdString(protocol::humanizeError(error));
}

QString reloadFailedMessage(const QString& ownerName, const std::exception_ptr& error) {
    const QString whose = ownerName.trimmed().isEmpty()
                              ? QStringLiteral("This library")
                              : embeddedName(ownerName.trimmed()) + QStringLiteral("'s library");
    return QStringLiteral("%1 could not be refreshed and may be out of date. %2")
        .arg(whose, QString::fromStdString(protocol::humanizeError(error)));
}

std::vector<AppleMusicRow> appleMusicRows(const std::vector<AppleMusicPlaylistSummary>& playlists,
                                          const QStringList& hiddenIds) {
    std::vector<AppleMusicRow> visible, hidden;
    for (const auto& p : playlists) {
        if (hiddenIds.contains(QString::fromStdString(p.id))) {
            hidden.push_back({p, true});
        } else {
            visible.push_back({p, false});
        }
    }
    visible.insert(visible.end(), hidden.begin(), hidden.end());
    return visible;
}

QString playlistSongCount(std::int64_t items) {
    return items == 1 ? QStringLiteral("1 song") : QStringLiteral("%1 songs").arg(items);
}

}  // namespace korvanta::library
