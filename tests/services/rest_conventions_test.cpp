#include "services/http/rest_conventions.h"
#include "fake_http_transport.h"
#include "run_task.h"
#include "services/auth/browser_url.h"

#include <gtest/gtest.h>

namespace korvanta::testing {
namespace {

TEST(RestBase, DerivedFromTheWebSocketUrl) {
    const std::pair<QString, QString> cases[] = {
        {"wss://lumora.example/ws", "https://lumora.example"},
        {"ws://host:8080/ws?x=1#f", "http://host:8080"},
        {"wss://lumora.example:443/ws", "https://lumora.example:443"},
        {"ws://user:pw@host/ws", "http://host"},
        {"http://host:1/ws", "http://host:1"},
        {"ws://[::1]:9000/ws", "http://[::1]:9000"},
    };
    for (const auto& [ws, base] : cases) EXPECT_EQ(wsUrlToHttpBase(ws), base) << ws.toStdString();
}

TEST(RestHeaders, OnlyAnAbsentTokenSelectsTheDeveloperHeader) {
    RestContext dev{nullptr, "http://h", "ann", std::nullopt};
    EXPECT_EQ(authHeaders(dev), (HeaderList{{"X-Dev-User-Id", "ann"}}));
    RestContext empty{nullptr, "http://h", "ann", QString()};
    EXPECT_EQ(authHeaders(empty), (HeaderList{{"Authorization", "Bearer "}}));
    RestContext token{nullptr, "http://h", "ann", QString("t1")};
    EXPECT_EQ(jsonHeaders(token), (HeaderList{{"Content-Type", "application/json; charset=utf-8"},
                                              {"Authorization", "Bearer t1"}}));
}

TEST(RestUrl, IdsCannotLeaveTheirPathSegment) {
    EXPECT_EQ(restUrl("http://h:1", "/api/tracks/" + pathSegment("a/../b?x=1#y")).toEncoded(),
              "http://h:1/api/tracks/a%2F..%2Fb%3Fx%3D1%23y");
    EXPECT_EQ(restUrl("http://h", "/api/p", {{"ownerId", "a&b=c"}, {"roomId", "r 1"}}).toEncoded(),
              "http://h/api/p?ownerId=a%26b%3Dc&roomId=r%201");
}

struct CheckCase {
    int status;
    QByteArray body;
    std::string error;  // empty: passes
};

TEST(ReplyChecks, ExactStatus) {
    const CheckCase cases[] = {
        {200, "{}", ""},
        {201, "{}", "L failed: 201 — {}"},
        {404, "gone", "L failed: 404 — gone"},
    };
    for (const auto& c : cases) {
        try {
            checkExactStatus("L", NetReply{c.status, c.body, {}});
            EXPECT_EQ(c.error, "");
        } catch (const ApiException& e) {
            EXPECT_EQ(e.what(), c.error);
            EXPECT_EQ(e.status, c.status);
            EXPECT_EQ(e.body, c.body.toStdString());
        }
    }
}

TEST(ReplyChecks, SuccessRangeWithServerMessage) {
    const CheckCase cases[] = {
        {200, "", ""},
        {204, "", ""},
        {299, "x", ""},
        {500, R"({"message":"Nope"})", "L failed (500): Nope"},
        {500, R"({"message":3})", R"(L failed (500): {"message":3})"},
        {404, "not json", "L failed (404): not json"},
        {400, "", "L failed (400): "},
        {302, "[1]", "L failed (302): [1]"},
    };
    for (const auto& c : cases) {
        try {
            checkSuccessRange("L", NetReply{c.status, c.body, {}});
            EXPECT_EQ(c.error, "") << c.status;
        } catch (const RestCallException& e) {
            EXPECT_EQ(e.message, c.error);
            EXPECT_EQ(std::string(e.what()), "Exception: " + c.error);
        }
    }
}

TEST(BrowserUrl, OnlyHttpsOrLoopbackHttp) {
    const std::pair<const char*, bool> cases[] = {
        {"https://accounts.example/x", true}, {"http://127.0.0.1:8080/x", true},
        {"http://localhost/x", true},         {"http://[::1]:8/x", true},
        {"http://example.com/x", false},      {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},       {"ftp://h/x", false},
        {"https:///nohost", false},
    };
    for (const auto& [url, safe] : cases) EXPECT_EQ(isSafeBrowserUrl(QUrl(url)), safe) << url;
}

TEST(Transport, MissingTransportIsANetworkErrorNotACrash) {
    RestContext none{nullptr, "http://h", "u", std::nullopt};
    auto result = start(sendRest(none, authRequest(none, "GET", restUrl(none.base, "/api/x"))));
    ASSERT_TRUE(result->done);
    EXPECT_TRUE(result->failedWith<NetworkError>());
}

}  // namespace
}  // namespace korvanta::testing
