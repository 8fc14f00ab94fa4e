#pragma once

#include <QObject>
#include <QPointer>

class QQuickItem;
class QQuickWindow;

namespace korvanta {

// Qt's own file and folder dialogs (where the platform offers none: Linux
// without a desktop portal) are styled for a GPU. Their surface is a layer
// with a shader effect, which Qt Quick's software renderer leaves undrawn,
// so the dialog's rows lie bare over the page; and the software renderer
// paints their press and hover ripples at the window's corner. Watching the
// window's overlay, this gives each such dialog, as it opens, its surface
// as a plain rectangle and hides its ripples, the ones of rows made later
// included, where the window draws with that renderer (the app picks it, or
// Qt falls back to it).
class QuickDialogSurfaces final : public QObject {
public:
    explicit QuickDialogSurfaces(QQuickWindow& window, QObject* parent = nullptr);

    // The window's overlay, where Qt puts an open popup's item; null before
    // one was made.
    static QQuickItem* overlayOf(QQuickWindow& window);

private:
    void findOverlay();
    void popupsChanged();
    void mend(QQuickItem* popupItem);
    void hideRipples(QQuickItem* item);

    QPointer<QQuickWindow> window_;
    QPointer<QQuickItem> overlay_;
};

}  // namespace korvanta
