#pragma once

// The one view harness: a window drawn as the app's main window draws (the
// Material dark style with the theme's colours, the app's fonts, the
// theme's default seed), offscreen, on a QML engine of its own. A view is loaded into it
// with its initial properties (the home screen as the root view places it,
// or any view on its own), found in the window's visual tree by object name,
// and saved as a screenshot. A QML warning from loading to teardown fails
// the test (the test programs' main checks every test).

#include "screenshot.h"
#include "ui/app_fonts.h"
#include "ui/app_shell.h"
#include "ui/dialog_host.h"
#include "ui/keyboard_keeper.h"
#include "ui/route_stack.h"
#include "wait_until.h"

#include <QColor>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

namespace korvanta::test {

// By the visual tree: a repeater's rows and a list's delegates are not their
// parent's QObject children.
inline QQuickItem* findVisual(QQuickItem* root, const QString& name) {
    if (!root) return nullptr;
    if (root->objectName() == name) return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = findVisual(child, name)) return found;
    return nullptr;
}

// The drawn text saying `text` (not the control that hands it its string),
// shown, under `root`.
inline QQuickItem* shownText(QQuickItem* root, const QString& text) {
    if (!root) return nullptr;
    if (root->property("text").toString() == text && root->property("lineCount").isValid() &&
        root->isVisible())
        return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = shownText(child, text)) return found;
    return nullptr;
}

// From the window's root, so popups in its overlay are found too.
// Material's ripple (the press and hover feedback of its list rows, switches,
// radio buttons and standard buttons), each with the nearest named item
// above it. Qt Quick's software renderer, which draws the window where the
// graphics are the processor's and in every view test, paints its waves at
// the window's corner and leaves them there: the app's controls draw their
// own feedback instead.
inline QStringList materialRipplesIn(QQuickItem* root) {
    QStringList found;
    if (!root) return found;
    if (QByteArray(root->metaObject()->className()).startsWith("QQuickMaterialRipple")) {
        QString owner;
        for (QQuickItem* up = root->parentItem(); up && owner.isEmpty(); up = up->parentItem())
            owner = up->objectName();
        found << (owner.isEmpty() ? QStringLiteral("(unnamed)") : owner);
    }
    for (QQuickItem* child : root->childItems()) found << materialRipplesIn(child);
    return found;
}

// Opaque rectangles a pixel thick (dividers drawn as a plain Rectangle), each
// with the nearest named item above it. Qt Quick's software renderer does not
// repaint an opaque rectangle when only what lies under it is repainted, and
// one at a fractional position paints a pixel it does not claim: the line is
// painted away by a hover or a fade under it. The kit's Hairline is drawn
// blended.
inline QStringList opaqueHairlinesIn(QQuickItem* root, qreal inherited = 1.0) {
    QStringList found;
    if (!root || !root->isVisible()) return found;
    const qreal opacity = inherited * root->opacity();
    if (root->inherits("QQuickRectangle") && opacity >= 1.0 && std::min(root->width(), root->height()) > 0 &&
        std::min(root->width(), root->height()) <= 1.5 && root->property("radius").toReal() == 0 &&
        root->property("color").value<QColor>().alpha() == 255) {
        QString owner;
        for (QQuickItem* up = root; up && owner.isEmpty(); up = up->parentItem()) owner = up->objectName();
        found << (owner.isEmpty() ? QStringLiteral("(unnamed)") : owner);
    }
    for (QQuickItem* child : root->childItems()) found << opaqueHairlinesIn(child, opacity);
    return found;
}

// The items Qt's overlay (the layer of popups, sheets and menus) holds, each
// by its name. Any item there, shown or not, has Qt match every turn of the
// wheel against every item of the window, so a window at rest holds none.
inline QStringList overlayResidentsIn(QQuickWindow& window) {
    QStringList found;
    QQuickItem* content = window.contentItem();
    if (!content) return found;
    // An application window keeps it beside its content, a plain window in it.
    QList<QQuickItem*> layers = content->childItems();
    if (content->parentItem()) layers << content->parentItem()->childItems();
    for (QQuickItem* layer : layers) {
        if (!layer->inherits("QQuickOverlay")) continue;
        for (QQuickItem* resident : layer->childItems())
            found << (resident->objectName().isEmpty()
                          ? QString::fromLatin1(resident->metaObject()->className())
                          : resident->objectName());
    }
    return found;
}

inline QQuickItem* findVisual(QQuickWindow& window, const QString& name) {
    QQuickItem* content = window.contentItem();
    return findVisual(content->parentItem() ? content->parentItem() : content, name);
}

// Until the window has drawn a frame after this call: what a change set
// going (a layout, a loader, a binding) has run by then.
inline bool waitForFrame(QQuickWindow& window) {
    int frames = 0;
    QObject counting;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &counting, [&frames] { ++frames; });
    window.update();
    return testing::waitUntil([&frames] { return frames > 0; });
}

// Presses Tab `presses` times from the window's first item and checks that
// every stop inside the scrolling `view` is scrolled wholly into it, so its
// ring is seen; returns how many stops were inside.
inline int tabStopsScrolledIntoView(QQuickWindow& window, QQuickItem* view, int presses) {
    window.contentItem()->childItems().first()->forceActiveFocus();
    const auto inside = [view](QQuickItem* item) {
        for (QQuickItem* up = item; up; up = up->parentItem())
            if (up == view) return true;
        return false;
    };
    int stops = 0;
    for (int press = 0; press < presses; ++press) {
        QTest::keyClick(&window, Qt::Key_Tab);
        QQuickItem* focused = window.activeFocusItem();
        if (!focused || !inside(focused)) continue;
        ++stops;
        EXPECT_TRUE(waitForFrame(window));
        const QRectF at = focused->mapRectToItem(view, QRectF(0, 0, focused->width(), focused->height()));
        EXPECT_GE(at.top(), -0.5) << focused->objectName().toStdString() << " " << press;
        EXPECT_LE(at.bottom(), view->height() + 0.5) << focused->objectName().toStdString() << " " << press;
    }
    return stops;
}

// Waits until `item` stands still in the window for a few frames: rows
// coming in, a list settling after a push. Where it then lies is where a
// pointer finds it.
// `eachFrame` runs before each frame waited for (a hand trembling on the
// mouse meanwhile).
inline bool waitUntilStill(QQuickWindow& window, QQuickItem* item,
                           const std::function<void()>& eachFrame = {}) {
    // An animation moves its item every second or third frame drawn here.
    constexpr int kStillFrames = 6;
    constexpr int kMostFrames = 3000;
    QPointF last(-1e9, -1e9);
    int still = 0;
    for (int frame = 0; item && frame < kMostFrames && still < kStillFrames; ++frame) {
        if (eachFrame) eachFrame();
        if (!waitForFrame(window)) return false;
        const QPointF at = item->mapToScene(QPointF(0, 0));
        still = at == last ? still + 1 : 0;
        last = at;
    }
    return item && still >= kStillFrames;
}

// A hand at rest on a mouse: at each step the pointer drifts a pixel or two
// from where it rests, and back, as a real hand does while it presses twice
// or waits for a song to end.
class Tremble {
public:
    // `on` false: a hand held still, for the same table run both ways.
    Tremble(QQuickWindow& window, QPoint rest, bool on = true) : window_(window), rest_(rest), on_(on) {}
    void step() {
        static constexpr QPoint kDrift[] = {{1, 0}, {2, 0}, {1, 1}, {0, 2}, {-1, 1}, {0, 0}};
        if (on_) QTest::mouseMove(&window_, rest_ + kDrift[steps_++ % std::size(kDrift)]);
    }
    // `ms` of the test clock go by, the hand drifting every 80 ms of them.
    template <typename TestClock>
    void pass(TestClock& clock, std::int64_t ms) {
        for (; ms > 0; ms -= 80) {
            clock.advance(std::min<std::int64_t>(ms, 80));
            step();
        }
    }

private:
    QQuickWindow& window_;
    QPoint rest_;
    bool on_;
    std::size_t steps_ = 0;
};

// A popup's item sits in the window's overlay while it shows; it is
// "opened" once its entry transition has run.
inline bool settledUnder(QQuickItem* item) {
    if (item->inherits("QQuickLoader") && item->property("status").toInt() == QQmlComponent::Loading) return false;
    QObject* owner = item->parent();
    if (owner && owner->inherits("QQuickPopup") && owner->property("visible").toBool() &&
        !owner->property("opened").toBool())
        return false;
    for (QQuickItem* child : item->childItems())
        if (!settledUnder(child)) return false;
    return true;
}

// The one way a view test saves its picture: under the build's screenshot
// folder once the view has settled (no loader still loading, no popup half
// way in or out) and the grab is more than the bare window; a picture of a
// single colour is reported.
inline void screenshot(QQuickWindow& window, const QString& name) {
    QQuickItem* content = window.contentItem();
    QQuickItem* top = content->parentItem() ? content->parentItem() : content;
    (void)testing::waitUntil([&] { return settledUnder(top) && !isOneColour(window.grabWindow()); }, 3000);
    saveScreenshot(window, name, QStringLiteral(KORVANTA_TEST_OUTPUT_DIR));
}

// What the home screen is handed, as the root view hands it.
struct HomeWindowOptions {
    AppShell* shell = nullptr;
    QObject* viewModels = nullptr;
    bool withPageStack = false;  // the screen as the first page of a StackView
};

class ScreenHarness {
public:
    // The window, exposed at this size.
    ScreenHarness(int width, int height) {
        loadAppFonts();
        engine_.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent windowComponent(&engine_);
        windowComponent.setData(QStringLiteral(R"(
            import QtQuick
            import QtQuick.Controls
            import QtQuick.Controls.Material
            import Korvanta.Ui
            // The main window's settings, without its colour fade.
            ApplicationWindow {
                visible: true
                color: Theme.surface
                locale: Qt.locale("en_US")
                Material.theme: Material.Dark
                Material.primary: Theme.primary
                Material.accent: Theme.accent
                Material.background: Theme.surface
                Material.foreground: Theme.onSurface
                font.family: Theme.fontFamily
                font.pixelSize: 14
            })")
                                    .toUtf8(),
                                QUrl());
        window_.reset(qobject_cast<QQuickWindow*>(windowComponent.create()));
        EXPECT_NE(window_, nullptr) << windowComponent.errorString().toStdString();
        dialogs_.setWindow(window_.get());
        keeper_ = std::make_unique<KeyboardKeeper>(window_.get());
        if (window_) {
            window_->resize(width, height);
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
        }
    }

    // The views go before their window, the window before its engine, and
    // what they held goes with them at once: a list deletes its rows later,
    // and a row whose exit animation still ran would be written to after its
    // engine is gone. A view that outlived its window would see its parent
    // go first and print a warning for every binding through it.
    ~ScreenHarness() {
        if (window_) {
            const QStringList ripples = materialRipplesIn(window_->contentItem());
            EXPECT_TRUE(ripples.isEmpty())
                << "Material ripples under: " << ripples.join(QStringLiteral(", ")).toStdString();
            const QStringList hairlines = opaqueHairlinesIn(window_->contentItem());
            EXPECT_TRUE(hairlines.isEmpty()) << "opaque one-pixel rectangles (use Hairline) under: "
                                             << hairlines.join(QStringLiteral(", ")).toStdString();
        }
        for (auto view = loaded_.rbegin(); view != loaded_.rend(); ++view) delete view->data();
        keeper_.reset();
        window_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    ScreenHarness(const ScreenHarness&) = delete;
    ScreenHarness& operator=(const ScreenHarness&) = delete;

    // The view, parented to the window's content; null (and a failure) when
    // it does not load.
    QQuickItem* load(const QString& qml, const QVariantMap& properties) {
        if (!window_) return nullptr;
        component_ = std::make_unique<QQmlComponent>(&engine_);
        component_->setData(qml.toUtf8(), QUrl());
        // Qt 6.4 crashes creating a component that did not compile.
        if (!component_->isReady()) {
            ADD_FAILURE() << component_->errorString().toStdString();
            return nullptr;
        }
        // In the window before its bindings first run, as a Loader places
        // what it loads: a view that reads its parent finds one.
        QObject* object = component_->beginCreate(engine_.rootContext());
        EXPECT_NE(object, nullptr) << component_->errorString().toStdString();
        if (!object) return nullptr;
        component_->setInitialProperties(object, properties);
        auto* item = qobject_cast<QQuickItem*>(object);
        object->setParent(window_.get());
        if (item) item->setParentItem(window_->contentItem());
        component_->completeCreate();
        loaded_.emplace_back(object);
        EXPECT_FALSE(component_->isError()) << component_->errorString().toStdString();
        return item;
    }

    // The real home screen filling the window, as the root view shows it.
    QQuickItem* loadHome(const HomeWindowOptions& options) {
        const QVariantMap handed{{QStringLiteral("shell"), QVariant::fromValue(options.shell)},
                                 {QStringLiteral("viewModels"), QVariant::fromValue(options.viewModels)}};
        if (!options.withPageStack) {
            return load(QStringLiteral(R"(
                import Korvanta.Home
                HomeScreen { anchors.fill: parent })"),
                        handed);
        }
        return load(QStringLiteral(R"(
            import QtQuick.Controls
            import Korvanta.Ui
            import Korvanta.Home
            StackView {
                id: pages
                required property AppShell shell
                required property var viewModels
                anchors.fill: parent
                initialItem: HomeScreen { shell: pages.shell; viewModels: pages.viewModels; pageStack: pages }
            })"),
                    handed);
    }

    QQuickWindow& window() { return *window_; }
    QQmlEngine& engine() { return engine_; }
    // The window's route stack and dialog host, as the app root hands them
    // to the views and their factories.
    RouteStack& routes() { return routes_; }
    DialogHost& dialogs() { return dialogs_; }

    QQuickItem* find(const QString& name) { return findVisual(*window_, name); }
    KeyboardKeeper& keeper() { return *keeper_; }
    QQuickItem* find(const char* name) { return find(QString::fromLatin1(name)); }

    // The one click of the view tests: the middle of `target`, as the mouse
    // does it. A target the user could not click (hidden, disabled, outside
    // the window) fails the test instead.
    static void click(QQuickWindow& window, QQuickItem* target, Qt::MouseButton button = Qt::LeftButton) {
        ASSERT_NE(target, nullptr) << "nothing to click";
        ASSERT_TRUE(target->isVisible()) << target->objectName().toStdString() << " is hidden";
        ASSERT_TRUE(target->isEnabled()) << target->objectName().toStdString() << " is disabled";
        // Where the layouts have put it by the next frame, not where it was
        // made.
        EXPECT_TRUE(waitForFrame(window));
        const QPoint at = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
        ASSERT_TRUE(QRect(QPoint(0, 0), window.size()).contains(at))
            << target->objectName().toStdString() << " lies outside the window";
        QTest::mouseClick(&window, button, {}, at);
    }
    void click(QQuickItem* target) { click(*window_, target); }
    void click(const QString& name) {
        QQuickItem* target = find(name);
        ASSERT_NE(target, nullptr) << name.toStdString() << " is not in the window";
        click(*window_, target);
    }
    void click(const char* name) { click(QString::fromLatin1(name)); }
    // The one drag of the view tests, as the mouse does it: a press at
    // `from`, `steps` even moves to `to` (a list or a handle sees the
    // gesture grow), then the release there, or none when the test still
    // holds the drag (it releases it with QTest::mouseRelease).
    enum class DragEnd { release, hold };
    static void drag(QQuickWindow& window, QPoint from, QPoint to, int steps = 10,
                     DragEnd end = DragEnd::release) {
        QTest::mousePress(&window, Qt::LeftButton, {}, from);
        for (int step = 1; step <= steps; ++step) QTest::mouseMove(&window, from + (to - from) * step / steps);
        if (end == DragEnd::release) QTest::mouseRelease(&window, Qt::LeftButton, {}, to);
    }
    void drag(QPoint from, QPoint to, int steps = 10, DragEnd end = DragEnd::release) {
        drag(*window_, from, to, steps, end);
    }
    // A click where nothing of the view is (the barrier of an open popup, an
    // empty spot): a point outside the window fails the test instead.
    static void clickAt(QQuickWindow& window, QPoint at) {
        ASSERT_TRUE(QRect(QPoint(0, 0), window.size()).contains(at)) << "the point lies outside the window";
        QTest::mouseClick(&window, Qt::LeftButton, {}, at);
    }
    void clickAt(QPoint at) { clickAt(*window_, at); }
    void key(int key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(window_.get(), static_cast<Qt::Key>(key), modifiers);
    }
    // Typed into whatever has the keyboard's focus, a key at a time.
    void type(const QString& text) {
        for (const QChar c : text) QTest::keyClick(window_.get(), c.toLatin1());
    }

    // Saved as every view test saves its pictures (see test::screenshot).
    void screenshot(const QString& name) { test::screenshot(*window_, name); }
    void screenshot(const char* name) { screenshot(QString::fromLatin1(name)); }

private:
    QQmlEngine engine_;
    RouteStack routes_;
    DialogHost dialogs_{&routes_};
    // The window's keyboard keeper, as start-up makes one for the app's.
    std::unique_ptr<KeyboardKeeper> keeper_;
    std::unique_ptr<QQmlComponent> component_;
    std::unique_ptr<QQuickWindow> window_;
    std::vector<QPointer<QObject>> loaded_;
};

}  // namespace korvanta::test
