#pragma once

#include "core/watched.h"

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>

namespace korvanta {

class FullScreenController;

// What the root view and the home screen need of the process: the window's
// full-screen state, the text scale, the seed colour and the crash reporter
// for views that fail to load. The seed is an ARGB value. Without a
// full-screen controller the shell stays windowed; without a seed the theme
// keeps its default one.
class AppShell : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The shell is handed over by the app root")
    Q_PROPERTY(bool fullScreen READ fullScreen NOTIFY fullScreenChanged)
    Q_PROPERTY(double textScale READ textScale CONSTANT)
    Q_PROPERTY(QColor themeSeed READ themeSeed NOTIFY themeSeedChanged)

public:
    AppShell(FullScreenController* fullScreen, double textScale, Watched<std::int64_t> seed = {},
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
    Watched<std::int64_t> seed_;
    QColor themeSeed_;
};

}  // namespace korvanta
