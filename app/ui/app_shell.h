#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>

namespace korvanta {

class FullScreenController;
class Notifier;

// Where the interface's seed colour comes from: a notifier that changes with
// it and a way to read the current ARGB value.
struct ThemeSeedSource {
    Notifier* changes = nullptr;
    std::function<std::int64_t()> read;
};

// What the root view and the home screen need of the process: the window's
// full-screen state, the text scale, the seed colour and the crash reporter
// for views that fail to load. Without a full-screen controller the shell
// stays windowed; without a seed source the theme keeps its default seed.
class AppShell : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The shell is handed over by the app root")
    Q_PROPERTY(bool fullScreen READ fullScreen NOTIFY fullScreenChanged)
    Q_PROPERTY(double textScale READ textScale CONSTANT)
    Q_PROPERTY(QColor themeSeed READ themeSeed NOTIFY themeSeedChanged)

public:
    AppShell(FullScreenController* fullScreen, double textScale, ThemeSeedSource seed = {},
             QObject* parent = nullptr);

    bool fullScreen() const;
    double textScale() const { return textScale_; }
    QColor themeSeed() const { return themeSeed_; }

    Q_INVOKABLE void toggleFullScreen();
    // A view that could not be built: reported, and the caller shows the fallback.
    Q_INVOKABLE void reportViewFailure(const QString& source, const QString& error);

Q_SIGNALS:
    void fullScreenChanged();
    void themeSeedChanged();

private:
    void followSeed();

    QPointer<FullScreenController> fullScreen_;
    double textScale_;
    std::function<std::int64_t()> readSeed_;
    QColor themeSeed_;
};

}  // namespace korvanta
