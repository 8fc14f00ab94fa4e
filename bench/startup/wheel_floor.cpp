// The floor the running app's wheel is measured against (measure-wheel's
// "floor" case): a bare Qt Quick window holding one list of 1,000 plain rows
// (a square, a title, a subtitle), the size of the app's window, nothing
// else. Qt's own pacing of a wheeled list shows in its frames: what the
// app's lists add to it is the difference.

#include <QGuiApplication>
#include <QQmlApplicationEngine>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData(R"(
        import QtQuick
        Window {
            width: 1280; height: 800; visible: true; color: "#0c0c10"; title: "Korvanta wheel floor"
            ListView {
                anchors.fill: parent
                model: 1000
                delegate: Item {
                    required property int index
                    width: ListView.view.width
                    height: 62
                    Rectangle { x: 16; y: 11; width: 40; height: 40; radius: 6; color: Qt.hsla((index % 12) / 12, 0.5, 0.4, 1) }
                    Text { x: 68; y: 12; text: "Dance " + (index + 1); color: "#e6e1e9"; font.pixelSize: 15; textFormat: Text.PlainText }
                    Text { x: 68; y: 34; text: "Band"; color: "#a8a2ad"; font.pixelSize: 12; textFormat: Text.PlainText }
                }
            }
        })");
    if (engine.rootObjects().isEmpty()) return 1;
    return app.exec();
}
