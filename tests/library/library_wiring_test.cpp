#include "composition/app_container.h"
#include "composition/view_model_factory.h"
#include "screens/library/library_screen_controller.h"
#include "state/preferences.h"
#include "test_client.h"

#include <gtest/gtest.h>

namespace korvanta {
namespace {

using korvanta::testing::TestClient;

// The app's library screen opens playlists through the app's playlist views,
// and hides Apple Music playlists in the app's stored set.
TEST(LibraryWiring, AScreenOpensPlaylistsWithTheAppsViewsAndHidesInTheAppsSet) {
    TestClient client{QUrl(QStringLiteral("ws://127.0.0.1:9/ws"))};
    ViewModelFactory factory{*client.app};
    QObject owner;
    library::LibraryScreenController* screen = factory.libraryScreen(&owner);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->playlistPanes()->playlistViews(), factory.playlists());

    screen->playlistPanes()->toggleHidden(QStringLiteral("pl.1"));
    EXPECT_EQ(client.app->hiddenAppleMusicPlaylistIds().value(), QStringList{"pl.1"});
    screen->playlistPanes()->toggleHidden(QStringLiteral("pl.1"));
    EXPECT_TRUE(client.app->hiddenAppleMusicPlaylistIds().value().isEmpty());
}

}  // namespace
}  // namespace korvanta
