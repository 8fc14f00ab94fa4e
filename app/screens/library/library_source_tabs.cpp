#include "library_source_tabs.h"

#include "core/embedded_name.h"
#include "folder_view.h"
#include "library_texts.h"

#include <algorithm>

namespace korvanta::library {

LibrarySourceTabs::LibrarySourceTabs(LibrarySourceTabsInputs inputs, LibraryPlaylistPanes& panes,
                                     LibraryNavigation& navigation, QObject* parent)
    : QObject(parent), in_(std::move(inputs)), panes_(panes), navigation_(navigation), tiles_(this), rows_(this) {
    for (Notifier* source :
         {in_.playlists.changes, in_.appleMusicConfigured.changes, in_.appleMusicLinked.changes}) {
        if (source) connect(source, &Notifier::changed, this, &LibrarySourceTabs::refresh);
    }
    connect(&panes_, &LibraryPlaylistPanes::appleMusicChanged, this, &LibrarySourceTabs::refreshRows);
}

void LibrarySourceTabs::refresh() {
    SourceTileInputs tiles;
    const auto lib = in_.library ? in_.library() : nullptr;
    tiles.trackCount = lib ? static_cast<std::int64_t>(lib->tracks.size()) : 0;
    if (const auto member = in_.member ? in_.member() : std::nullopt) tiles.ownerName = member->name;
    tiles.playlistCount = static_cast<std::int64_t>(in_.playlists().size());
    tiles.appleMusicConfigured = in_.appleMusicConfigured();
    tiles.appleMusicLinked = in_.appleMusicLinked();
    auto next = sourceTiles(tiles);
    // A tab whose tile went (Apple Music no longer offered) gives way to
    // the library.
    if (std::none_of(next.begin(), next.end(), [this](const SourceTile& t) { return t.tab == tab_; })) {
        tab_ = LibraryTab::library;
        Q_EMIT tabChanged();
    }
    tiles_.update(std::move(next), tab_);
    refreshRows();
}

void LibrarySourceTabs::refreshRows() {
    std::vector<SourceRow> rows;
    switch (tab_) {
        case LibraryTab::library:
            break;
        case LibraryTab::myPlaylists:
            for (const auto& p : in_.playlists()) {
                rows.push_back({p.id, QString::fromStdString(p.name),
                                playlistSongCount(static_cast<std::int64_t>(p.items.size()))});
            }
            break;
        case LibraryTab::spotify:
            if (const auto lib = in_.library ? in_.library() : nullptr) {
                for (const auto& f : lib->folders) {
                    if (f.lockedSource != protocol::FolderLockedSource::spotify) continue;
                    rows.push_back({f.id, QString::fromStdString(f.name), QStringLiteral("From Spotify")});
                }
            }
            break;
        case LibraryTab::appleMusic:
            rows = panes_.appleMusicRows();
            break;
    }
    rows_.update(std::move(rows));
    Q_EMIT rowsChanged();
}

QString LibrarySourceTabs::emptyTitle() const {
    if (!rows_.rows().empty()) return {};
    return tab_ == LibraryTab::myPlaylists ? QStringLiteral("No playlists yet") : QString();
}

QString LibrarySourceTabs::emptyText() const {
    if (!rows_.rows().empty()) return {};
    switch (tab_) {
        case LibraryTab::myPlaylists:
            if (const auto member = in_.member ? in_.member() : std::nullopt)
                return QStringLiteral("%1 has no saved playlists yet.").arg(embeddedName(member->name));
            return QStringLiteral(
                "Create a playlist, then add songs from your library using \"Add to playlist…\" on any "
                "track.");
        case LibraryTab::appleMusic:  // its states are the playlist panes'
        case LibraryTab::spotify:
        case LibraryTab::library:
            break;
    }
    return {};
}

void LibrarySourceTabs::select(LibraryTab tab) {
    tab_ = tab;
    tiles_.update(tiles_.tiles(), tab_);
    refreshRows();
    Q_EMIT tabChanged();
}

void LibrarySourceTabs::showLibrary() {
    if (tab_ != LibraryTab::library) select(LibraryTab::library);
}

void LibrarySourceTabs::tap(int index) {
    const auto& tiles = tiles_.tiles();
    if (index < 0 || index >= static_cast<int>(tiles.size())) return;
    const SourceTile tile = tiles[static_cast<std::size_t>(index)];
    switch (tapTab(tab_, tile)) {
        case TabTapOutcome::select:
            select(tile.tab);
            break;
        case TabTapOutcome::backToRoot:
            navigation_.openRoot();
            break;
        case TabTapOutcome::openPlayerPage:
            if (in_.openAppleMusicPlayer) in_.openAppleMusicPlayer();
            break;
        case TabTapOutcome::backToPlaylists:
            panes_.closePlaylist();
            break;
        case TabTapOutcome::backToAppleMusicList:
            panes_.closeAppleMusic();
            break;
        case TabTapOutcome::nothing:
            break;
    }
}

void LibrarySourceTabs::openRow(const QString& rowId) {
    if (tab_ == LibraryTab::myPlaylists) {
        panes_.openPlaylist(rowId);
        return;
    }
    if (tab_ == LibraryTab::appleMusic) {
        const auto member = in_.member ? in_.member() : std::nullopt;
        panes_.openAppleMusic(rowId, member ? member->id : QString());
        return;
    }
    const auto lib = in_.library ? in_.library() : nullptr;
    if (tab_ != LibraryTab::spotify || !lib || !findFolder(*lib, rowId.toStdString())) return;
    select(LibraryTab::library);
    navigation_.openFolder(rowId);
}

}  // namespace korvanta::library
