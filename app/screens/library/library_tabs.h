#pragma once

// The library's source tabs, the rail of members whose libraries can be
// browsed, and the playlist lists' small rules: which tiles and avatars
// exist with which texts, what a tap or re-tap resets, and in which order
// Apple Music playlists are listed once some are hidden.

#include "protocol/room.h"
#include "services/api/playlists_api.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace korvanta::library {

enum class LibraryTab { library, myPlaylists, spotify, appleMusic };

struct SourceTileInputs {
    std::int64_t trackCount = 0;
    std::optional<QString> ownerName = std::nullopt;  // nothing for one's own library
    std::int64_t playlistCount = 0;                   // 0 while the playlists load or failed
    bool appleMusicConfigured = false;
    bool appleMusicLinked = false;  // one's own account; a member's library always counts as linked
};

struct SourceTile {
    LibraryTab tab;
    QString title;
    QString icon;
    std::uint32_t accentArgb = 0;  // 0: the on-surface-variant role
    QString sublabel;              // as built
    bool needsLink = false;
    bool operator==(const SourceTile&) const = default;
};

std::vector<SourceTile> sourceTiles(const SourceTileInputs& in);
// The pill shows only a leading number: "12 tracks · Ben" -> "12".
QString shortenSublabel(const QString& sublabel);

// What a tap on a tile does: select it, go back to the root or list of
// the tab already shown, or (Apple Music not linked) open the player page
// and leave the tab as it is.
enum class TabTapOutcome {
    select,
    backToRoot,
    backToPlaylists,
    backToAppleMusicList,
    nothing,
    openPlayerPage
};
TabTapOutcome tapTab(LibraryTab current, const SourceTile& tapped);

// The rail: "You", then one avatar per other user who shares, by display
// name in code-unit order. Nobody sharing: no rail at all.
struct RailEntry {
    std::string userId;
    QString label;
    QString displayName;
    std::optional<QString> pictureUrl;
    protocol::MemberLibraryShareLevel shareLevel = protocol::MemberLibraryShareLevel::none;
    bool selected = false;
    bool self = false;
    bool operator==(const RailEntry&) const = default;
};
std::vector<RailEntry> railEntries(const protocol::Room& room, const std::string& selfUserId, bool viewingOwn,
                                   const std::string& viewedOwnerId);

enum class RailPlacement { none, beside, above };
RailPlacement railPlacement(bool inRoom, bool signedIn, bool embedded, double windowWidth,
                            double availableWidth);

// The panel shown when a member's library cannot be loaded.
QString viewedLibraryErrorMessage(const std::exception_ptr& error);
// The banner over a member's library whose fetch again failed: it stays
// shown as it was.
QString reloadFailedMessage(const QString& ownerName, const std::exception_ptr& error);

// Visible playlists in the server's order, then the hidden ones.
struct AppleMusicRow {
    AppleMusicPlaylistSummary playlist;
    bool hidden = false;
};
std::vector<AppleMusicRow> appleMusicRows(const std::vector<AppleMusicPlaylistSummary>& playlists,
                                          const QStringList& hiddenIds);

// "1 song", "0 songs".
QString playlistSongCount(std::int64_t items);

}  // namespace korvanta::library
