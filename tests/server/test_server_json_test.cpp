#include "test_server_json.h"

#include <QCborArray>

#include <gtest/gtest.h>

namespace korvanta::testing::json {
namespace {

TEST(TestServerJson, KeepsIntegersApartFromRealsAndKeyOrder) {
    const auto value = parse(QStringLiteral(R"({"z":1,"a":1.0,"e":1e3,"n":-0,"s":"x\u00e9\n"})"));
    ASSERT_TRUE(value && value->isMap());
    const QCborMap map = value->toMap();
    EXPECT_TRUE(map.value(QStringLiteral("z")).isInteger());
    EXPECT_TRUE(map.value(QStringLiteral("a")).isDouble());
    EXPECT_TRUE(map.value(QStringLiteral("e")).isDouble());
    EXPECT_EQ(map.value(QStringLiteral("s")).toString(), QStringLiteral("x\u00e9\n"));
    EXPECT_EQ(map.keys().first().toString(), QStringLiteral("z"));
    // Written back exactly: the real keeps its fraction, order is unchanged.
    EXPECT_EQ(write(*value), QStringLiteral(R"({"z":1,"a":1.0,"e":1000.0,"n":0,"s":"xé\n"})"));
}

TEST(TestServerJson, WritesRealsWithAFractionAndEscapesText) {
    QCborArray array{2.5, 3.0, qint64(-7), QStringLiteral("a\"b\\c\u0001"), true, nullptr};
    EXPECT_EQ(write(array), QStringLiteral(R"([2.5,3.0,-7,"a\"b\\c\u0001",true,null])"));
}

TEST(TestServerJson, RefusesMalformedTextWithoutCrashing) {
    const QString deep = QString(200, u'[') + QString(200, u']');
    for (const QString& bad :
         {QStringLiteral("{"), QStringLiteral(R"({"a":})"), QStringLiteral(R"({"a":1,})"),
          QStringLiteral(R"({"a":1}x)"), QStringLiteral(R"({"a":01})"), QStringLiteral(R"({"a":"\x"})"),
          QStringLiteral(R"({"a":1,"a":2})"), QStringLiteral("\"open"), QStringLiteral("1e999"), QString(),
          deep}) {
        QString error;
        EXPECT_FALSE(parse(bad, &error)) << bad.left(40).toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
}

}  // namespace
}  // namespace korvanta::testing::json
