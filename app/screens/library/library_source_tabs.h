#pragma once

// The library screen's source tabs: the library itself, the saved
// playlists, the folders synced with Spotify and Apple Music. Which tiles
// show (with their counts), the one shown, and for any tab but the library
// its rows; a row opens its folder in the library tab or its playlist in
// place of the list.

#include "core/watched.h"
#include "library_navigation.h"
#include "library_playlist_panes.h"
#include "library_sources_model.h"
#include "library_tabs.h"
#include "protocol/library.h"
#include "protocol/playlist.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace korvanta::library {

// A member whose library shows.
struct ShownMember {
    QString id;
    QString name;
};

struct LibrarySourceTabsInputs {
    // The shown owner's saved playlists (empty while they load or failed),
    // whether the server offers Apple Music, and whether one's own Apple
    // Music account is linked.
    Watched<std::vector<protocol::Playlist>> playlists;
    Watched<bool> appleMusicConfigured;
    Watched<bool> appleMusicLinked;
    // Opens the player page where the user signs in to Apple Music.
    std::function<void()> openAppleMusicPlayer;
    // The library shown, as the view cache adopted it.
    std::function<std::shared_ptr<const protocol::Library>()> library;
    // The member whose library shows; nothing for one's own.
    std::function<std::optional<ShownMember>()> member;
};

class LibrarySourceTabs final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A library screen's source tabs are its controller's")
    // The tiles, the one shown (a LibraryTab) and, for any tab but the
    // library, its rows and what shows when it has none.
    Q_PROPERTY(LibrarySourceTabsModel* tiles READ tiles CONSTANT)
    Q_PROPERTY(int tab READ tabIndex NOTIFY tabChanged)
    Q_PROPERTY(LibrarySourceListModel* rows READ rows CONSTANT)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY rowsChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY rowsChanged)

public:
    LibrarySourceTabs(LibrarySourceTabsInputs inputs, LibraryPlaylistPanes& panes, LibraryNavigation& navigation,
                      QObject* parent = nullptr);

    LibrarySourceTabsModel* tiles() { return &tiles_; }
    LibraryTab tab() const { return tab_; }
    int tabIndex() const { return static_cast<int>(tab_); }
    LibrarySourceListModel* rows() { return &rows_; }
    QString emptyTitle() const;
    QString emptyText() const;
    // A tile's tap: shows its tab; the shown one again goes back to its
    // start; Apple Music before it is linked opens the player page instead.
    Q_INVOKABLE void tap(int index);
    // A row of the synced tab: its folder opens in the library tab; of a
    // playlist tab: that playlist opens in place of the list.
    Q_INVOKABLE void openRow(const QString& rowId);
    // Shows the library tab (the search field is there).
    void showLibrary();
    // The library shown or its owner changed: the tiles count again.
    void refresh();

Q_SIGNALS:
    void tabChanged();
    void rowsChanged();

private:
    void select(LibraryTab tab);
    void refreshRows();
    LibrarySourceTabsInputs in_;
    LibraryPlaylistPanes& panes_;
    LibraryNavigation& navigation_;
    LibrarySourceTabsModel tiles_;
    LibrarySourceListModel rows_;
    LibraryTab tab_ = LibraryTab::library;
};

}  // namespace korvanta::library
