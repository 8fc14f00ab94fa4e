#include "run_task.h"
#include "services/api/account_api.h"
#include "services/http/http_transport.h"
#include "test_server.h"
#include "test_server_rest.h"
#include "wait_until.h"
#include "world.h"

#include <gtest/gtest.h>

namespace korvanta::testing {
namespace {

class AccountAgainstServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        server.addUser(QStringLiteral("ann"), QStringLiteral("Ann"), QStringLiteral("tok-ann"));
    }
    RestContext context() {
        return RestContext{&transport, server.httpUrl().toString(), "ann", QString("tok-ann")};
    }
    TestServer server;
    TestServerRest rest{server};
    QtHttpTransport transport;
};

TEST_F(AccountAgainstServerTest, SwatchColourIsStoredAsAnUnsignedNumber) {
    AccountApi api(context());
    finish(api.setThemeColor(0xFF10B981));
    EXPECT_EQ(server.world().users.value("ann").colorSeed, std::optional<qint64>(0xFF10B981LL));
}

TEST_F(AccountAgainstServerTest, SignOutEverywhereRevokesTheToken) {
    AccountApi api(context());
    ASSERT_TRUE(finish(api.exportData())->value);
    ASSERT_TRUE(finish(api.signOutEverywhere())->value);
    const auto refused = finish(api.exportData());
    EXPECT_FALSE(refused->value);
    EXPECT_TRUE(refused->failedWith<AccountApiException>()) << refused->errorText();
}

TEST_F(AccountAgainstServerTest, DeletedAccountKeepsNoSession) {
    AccountApi api(context());
    ASSERT_TRUE(finish(api.deleteAccount())->value);
    EXPECT_FALSE(finish(api.exportData())->value);
}

}  // namespace
}  // namespace korvanta::testing
