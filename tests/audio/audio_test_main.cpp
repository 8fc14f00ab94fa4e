#include <QCoreApplication>

#include <gtest/gtest.h>

#include <clocale>

int main(int argc, char** argv) {
    // Decks play to no sound card, here and on CI.
    if (qEnvironmentVariableIsEmpty("KORVANTA_AUDIO_OUTPUT")) qputenv("KORVANTA_AUDIO_OUTPUT", "null");
    QCoreApplication app(argc, argv);
    // libmpv refuses to start under any other numeric locale, and the
    // application object may just have set one from the environment.
    std::setlocale(LC_NUMERIC, "C");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
