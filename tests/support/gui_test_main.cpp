#include "composition/qml_modules.h"
#include "qml_warnings.h"

#include <QtWebEngineQuick/qtwebenginequickglobal.h>
#include <QGuiApplication>
#include <QQuickStyle>

#include <gtest/gtest.h>

#include <clocale>
#include <memory>

namespace {

// Every test of a program that can load views fails on a QML warning printed
// while it runs, from its first line to its teardown, whoever made the
// engine: a view test need not ask for the check.
class QmlWarningsFailTheTest final : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override {
        guard_ = std::make_unique<korvanta::test::QmlWarningGuard>();
    }
    // Reported as the test's own failure.
    void OnTestEnd(const ::testing::TestInfo&) override { guard_.reset(); }

private:
    std::unique_ptr<korvanta::test::QmlWarningGuard> guard_;
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QtWebEngineQuick::initialize();
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QQuickStyle::setStyle(QStringLiteral("Material"));
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new QmlWarningsFailTheTest);
    return RUN_ALL_TESTS();
}
