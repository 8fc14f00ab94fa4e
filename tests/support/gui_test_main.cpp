#include <QtQml/qqmlextensionplugin.h>
#include <QGuiApplication>
#include <QQuickStyle>

#include <gtest/gtest.h>

#include <clocale>

Q_IMPORT_QML_PLUGIN(KorvantaPlugin)
Q_IMPORT_QML_PLUGIN(KorvantaHomePlugin)
Q_IMPORT_QML_PLUGIN(KorvantaUiPlugin)

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QQuickStyle::setStyle(QStringLiteral("Material"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
