#pragma once

#include "fake_clock.h"
#include "fake_http_transport.h"
#include "library_builders.h"
#include "library_fakes.h"
#include "library_values.h"
#include "screen_harness.h"
#include "screens/library/library_dialog_host.h"
#include "screens/library/library_screen_controller.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace korvanta::library::testing {

inline const QString kLibraryScreenQml = QStringLiteral(R"(
            import Korvanta.Library
            LibraryScreen { anchors.fill: parent })");

// Whether a row the list let go for reuse counts: it stays a child, out of
// sight, under its last name.
enum class PooledRows { skip, count };

// A shown item of that name below `item`.
inline QQuickItem* shownItem(QQuickItem* item, const QString& name, PooledRows pooled = PooledRows::skip) {
    if (!item || !item->isVisible()) return nullptr;
    if (pooled == PooledRows::skip && item->property("pooled").toBool()) return nullptr;
    if (item->objectName() == name) return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = shownItem(child, name, pooled)) return found;
    }
    return nullptr;
}

// The library's dialogs and menus on the harness's window, as start-up
// gives them to the app's.
inline void addLibraryPopups(test::ScreenHarness& harness) {
    LibraryDialogHost::addKinds(harness.dialogs());
}

// The library's dialog host showing its dialogs on the harness's window, as
// the app's does; the window's content, the item they open over.
inline QQuickItem* showDialogsOn(test::ScreenHarness& harness, LibraryDialogHost& host) {
    if (!harness.dialogs().hasKind(QStringLiteral("library-confirm"))) addLibraryPopups(harness);
    host.setKit(&harness.dialogs());
    return harness.window().contentItem();
}

// A dialog's entrance runs on the wall clock; a machine running every test
// program at once can hold its frames back for seconds.
inline constexpr int kDialogOpens = 20000;

// A control of an open dialog once the dialog has finished opening (its
// entrance scales and fades it in); none before.
inline QQuickItem* openedControl(QQuickWindow& window, const QString& name) {
    QQuickItem* item = test::findVisual(window, name);
    if (!item || !item->isVisible()) return nullptr;
    for (QQuickItem* up = item; up; up = up->parentItem()) {
        if (!QByteArray(up->metaObject()->className()).contains("PopupItem")) continue;
        // A loaded machine can end the entrance a hair short of its end
        // values (a scale of 0.9999999999998) with the popup opened.
        if (std::abs(up->scale() - 1) > 1e-6 || std::abs(up->opacity() - 1) > 1e-6) return nullptr;
        // A sheet sliding in from its foot is opened only once it stands.
        const QVariant opened = up->parent() ? up->parent()->property("opened") : QVariant();
        if (opened.isValid() && !opened.toBool()) return nullptr;
    }
    return item;
}

// The text of a visual child of `item`, or nothing where there is none.
inline QString textOf(QQuickItem* item, const QString& child) {
    QQuickItem* found = test::findVisual(item, child);
    return found ? found->property("text").toString() : QString();
}

// What a library screen stands on in a test: the viewed library and the
// room as values the test sets, scripted commands, dialogs and feedback, and
// virtual time. The test makes the controller with the inputs and tools it
// needs.
struct LibraryScreenValues {
    void show(protocol::Library lib) { viewed.set(ownLibrary(std::move(lib))); }
    void enterRoom(std::string id = "r1") {
        auto r = std::make_shared<protocol::Room>();
        r->id = std::move(id);
        room.set(r);
    }
    // The screen sees only the viewed library.
    LibraryScreenInputs viewedInputs() {
        LibraryScreenInputs in;
        in.viewed = {&viewed, [this] { return viewed.value(); }};
        return in;
    }
    // The screen of Ann, with the room.
    LibraryScreenInputs annsInputs() {
        LibraryScreenInputs in = viewedInputs();
        in.room = {&room, [this] { return room.value(); }};
        in.userId = {nullptr, [] { return QStringLiteral("ann"); }};
        return in;
    }
    LibraryScreenTools tools() { return LibraryScreenTools{commands, dialogs, feedback}; }
    void makeScreen(const LibraryScreenInputs& in, const LibraryScreenTools& with) {
        controller = std::make_unique<LibraryScreenController>(in, with);
    }

    korvanta::testing::FakeClock clock;
    ValueNotifier<ViewedValue> viewed;
    ValueNotifier<std::shared_ptr<const protocol::Room>> room;
    RecordingRoomCommands commands;
    ScriptedDialogs dialogs;
    RecordingFeedback feedback;
    // What the screen tells the app, for a test that hands it some state.
    AppLibraryViewCommands view;
    std::unique_ptr<LibraryScreenController> controller;
};

// The same with a window to load the screen in, and a view test's ways to
// find and tap what it shows.
struct LibraryViewWorld : LibraryScreenValues {
    explicit LibraryViewWorld(int width = 600, int height = 720) : harness(width, height) {
        addLibraryPopups(harness);
    }

    QQuickItem* load() {
        return harness.load(kLibraryScreenQml,
                            {{QStringLiteral("controller"), QVariant::fromValue(controller.get())}});
    }
    QQuickItem* find(const QString& name) { return shownItem(harness.window().contentItem(), name); }
    static QString textOf(QQuickItem* item, const QString& child) { return testing::textOf(item, child); }

    test::ScreenHarness harness;
};

}  // namespace korvanta::library::testing
