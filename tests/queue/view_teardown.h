#pragma once

// A view's window goes before its QML engine, and what it held goes with it
// at once: a list deletes its rows later, and a row whose exit animation is
// still running would be written to on the next frame, after its engine is
// gone (the next test in the same process then crashes).

#include <QCoreApplication>
#include <QEvent>

#include <memory>

namespace korvanta::testing {

template <class Window>
void closeView(std::unique_ptr<Window>& window) {
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace korvanta::testing
