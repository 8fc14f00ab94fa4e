#include "queue_fixture.h"

#include "test_server.h"

namespace korvanta::testing {

void ignoreRequests(TestServer& server, const QString& type) {
    // The core records every frame before it reaches a route, so a route
    // that does nothing leaves the request in the record only.
    server.router().frame(type, [](int, const QCborMap&) {});
}

}  // namespace korvanta::testing
