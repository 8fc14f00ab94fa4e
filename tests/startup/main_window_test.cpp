#include <QDir>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(MainWindow, LoadsOffscreenWithItsTitleAndRenders) {
    QQmlApplicationEngine engine;
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Korvanta/Main.qml")));
    ASSERT_EQ(engine.rootObjects().size(), 1);
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->title(), QStringLiteral("Korvanta"));

    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const QImage shot = window->grabWindow();
    ASSERT_FALSE(shot.isNull());
    QDir().mkpath(QStringLiteral(KORVANTA_TEST_OUTPUT_DIR));
    EXPECT_TRUE(shot.save(QStringLiteral(KORVANTA_TEST_OUTPUT_DIR "/main_window.png")));
}

}  // namespace
