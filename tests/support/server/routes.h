#pragma once

// Every group of routes the test server knows. A group is one file that
// installs its routes on the router, working on the world's stores; adding
// one means a new file, its line here and one install call.

namespace korvanta::testing {
class Router;
class World;
}  // namespace korvanta::testing

// The room socket, always on.
namespace korvanta::testing::ws::session {
void install(Router& router, World& world);  // hello and client_info
}
namespace korvanta::testing::ws::rooms {
void install(Router& router, World& world);
}
namespace korvanta::testing::ws::queue {
void install(Router& router, World& world);
}
namespace korvanta::testing::ws::transport {
void install(Router& router, World& world);
}

// The REST API, on when a test asks for it.
namespace korvanta::testing::rest::auth {
void install(Router& router, World& world);  // sign-in brokering, sign-out everywhere
}
namespace korvanta::testing::rest::account {
void install(Router& router, World& world);  // export, delete, platform and LAN facts
}
namespace korvanta::testing::rest::library {
void install(Router& router, World& world);  // folders, tracks, uploads, copy, erase, tempo
}
namespace korvanta::testing::rest::playlists {
void install(Router& router, World& world);
}
namespace korvanta::testing::rest::library_browser {
void install(Router& router, World& world);  // a member's playlists
}
namespace korvanta::testing::rest::playlist_routes {
void install(Router& router, World& world);  // playlist edits and play, Apple Music playlists
}
namespace korvanta::testing::rest::sharing {
void install(Router& router, World& world);
}
namespace korvanta::testing::rest::imports {
void install(Router& router, World& world);  // link imports and uploads into a room's queue
}
namespace korvanta::testing::rest::templates {
void install(Router& router, World& world);  // rounds, heats, socials
}
namespace korvanta::testing::rest::voice {
void install(Router& router, World& world);  // voice commands and streaming-to-video matches
}
namespace korvanta::testing::rest::profile {
void install(Router& router, World& world);  // the theme colour
}
namespace korvanta::testing::rest::linked_accounts {
void install(Router& router, World& world);  // Spotify link start and consent, unlink of both platforms
}
namespace korvanta::testing::rest::bridges {
void install(Router& router, World& world);  // remote players' relays, their pages, Apple Music set-up
}
