#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>

namespace korvanta {

class FullScreenController;

// What the root view and the home screen need of the process: the window's
// full-screen state, the text scale and the crash reporter for views that
// fail to load. Start-up hands the live objects over before QML loads; a
// view loaded without them (a test) gets a windowed, unscaled shell.
class AppShell : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool fullScreen READ fullScreen NOTIFY fullScreenChanged)
    Q_PROPERTY(double textScale READ textScale NOTIFY textScaleChanged)

public:
    explicit AppShell(QObject* parent = nullptr);

    static void provideFullScreen(FullScreenController* controller);
    static void provideTextScale(double scale);

    bool fullScreen() const;
    double textScale() const;

    Q_INVOKABLE void toggleFullScreen();
    // A view that could not be built: reported, and the caller shows the fallback.
    Q_INVOKABLE void reportViewFailure(const QString& source, const QString& error);

signals:
    void fullScreenChanged();
    void textScaleChanged();

private:
    QPointer<FullScreenController> fullScreen_;
};

}  // namespace korvanta
