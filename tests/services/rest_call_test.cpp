#include "services/http/rest_call.h"
#include "fake_http_transport.h"
#include "run_task.h"
#include "services/api/account_api.h"
#include "services/api/library_api.h"
#include "services/api/rounds_api.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace korvanta::testing {
namespace {

template <class T>
QCoro::Task<> dropValue(QCoro::Task<T> task) {
    co_await std::move(task);
}

const HeaderList kAuthOnly{{"Authorization", "Bearer tok"}};
const HeaderList kJson{{"Content-Type", "application/json; charset=utf-8"}, {"Authorization", "Bearer tok"}};

TEST(RestCallRequest, HeadersFollowWhatTheCallCarries) {
    struct Case {
        const char* name;
        RestCall call;
        QByteArray url;
        HeaderList headers;
        std::optional<QByteArray> body;
        bool form;
    };
    RestCall emptyBody = authCall("POST", "/api/folders/f1/sync");
    emptyBody.body = QByteArray();
    RestCall upload = authCall("POST", "/api/upload", {{"ownerId", "bob"}});
    upload.form = NetMultipart{};
    const Case cases[] = {
        {"NoBody", authCall("DELETE", "/api/x/" + pathSegment("a/b")), "http://h/api/x/a%2Fb", kAuthOnly,
         std::nullopt, false},
        {"JsonBody", jsonCall("PATCH", "/api/x", R"({"a":1})", {{"roomId", "r 1"}}),
         "http://h/api/x?roomId=r%201", kJson, QByteArray(R"({"a":1})"), false},
        // An empty body still makes a JSON request.
        {"EmptyBody", emptyBody, "http://h/api/folders/f1/sync", kJson, QByteArray(), false},
        {"Form", upload, "http://h/api/upload?ownerId=bob", kAuthOnly, std::nullopt, true},
    };
    const RestContext context{nullptr, "http://h", "ann", QString("tok")};
    for (const auto& c : cases) {
        const NetRequest request = restRequest(context, c.call);
        EXPECT_EQ(request.method, c.call.method) << c.name;
        EXPECT_EQ(request.url.toEncoded(), c.url) << c.name;
        EXPECT_EQ(request.headers, c.headers) << c.name;
        EXPECT_EQ(request.body, c.body) << c.name;
        EXPECT_EQ(request.multipart.has_value(), c.form) << c.name;
    }
}

// The providers replace a client on every session change and drop it on
// sign-out, while its calls may still be waiting for their replies: the
// reply must then be checked and decoded without the client.
TEST(RestCallLifetime, ACallOutlivesTheClientThatStartedIt) {
    struct Case {
        const char* name;
        std::function<std::shared_ptr<TaskOutcome<Unit>>(const RestContext&)> start;
        int status;
        QByteArray body;
        std::string error;
    };
    const QByteArray round =
        R"({"id":"r1","userId":"ann","name":"R","sortOrder":0.0,"slots":[],"createdAt":1,"updatedAt":2})";
    const Case cases[] = {
        {"TemplateAnswer",
         [](const RestContext& context) {
             auto client = std::make_unique<RoundsApi>(context);
             return start(dropValue(client->updateRound("r1")));
         },
         200, round, ""},
        {"TemplateStartRefused",
         [](const RestContext& context) {
             auto client = std::make_unique<RoundsApi>(context);
             return start(dropValue(client->playInRoom("r1", "room")));
         },
         409, R"({"code":"nothing_to_play"})", "Round is not configured properly — 0 slot(s) unresolved."},
        {"LibraryExactStatus",
         [](const RestContext& context) {
             auto client = std::make_unique<LibraryApi>(context, LibraryOwnerContext{"bob", "room"});
             return start(client->deleteTrack("t1"));
         },
         500, "down", "DELETE /api/tracks/t1 failed: 500 — down"},
        {"AccountOwnCheck",
         [](const RestContext& context) {
             auto client = std::make_unique<AccountApi>(context);
             return start(client->deleteAccount());
         },
         500, "", "HTTP 500"},
    };
    for (const auto& c : cases) {
        FakeHttpTransport http;
        http.holdNext();
        const auto outcome = c.start(RestContext{&http, "http://h", "ann", QString("tok")});
        ASSERT_EQ(http.heldCount(), 1) << c.name;
        EXPECT_EQ(http.last().header("Authorization"), "Bearer tok") << c.name;
        http.release(c.status, c.body);
        ASSERT_TRUE(outcome->done) << c.name;
        EXPECT_EQ(outcome->errorText(), c.error) << c.name;
    }
}

}  // namespace
}  // namespace korvanta::testing
