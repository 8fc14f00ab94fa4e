#pragma once

// Queue scenarios for the test server.

#include <QString>

namespace korvanta::testing {

class TestServer;

// Requests of this type are still recorded but neither applied nor
// answered, as a server that drops them would.
void ignoreRequests(TestServer& server, const QString& type);

}  // namespace korvanta::testing
