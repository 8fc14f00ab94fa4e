#pragma once

#include <QString>

namespace korvanta::testing {

class TestServer;
class TestServerBlobs;

// The developer user "demo" with three tone uploads in its library, so the
// app (or the player demo) has something to play against a bare server.
inline constexpr auto kDemoUserId = "demo";
void seedDemoLibrary(TestServer& server, TestServerBlobs& blobs);

}  // namespace korvanta::testing
