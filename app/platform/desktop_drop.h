#pragma once

#include <QPointF>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace korvanta {

// One event of a drag from the operating system's file manager.
struct DropEvent {
    enum class Type { enter, update, exit, done };
    Type type = Type::enter;
    // Logical pixels in window coordinates; zero where none is known.
    QPointF position;
    // The dropped paths of a `done` event, in the order given.
    QStringList paths;
};

QString dropEventTypeName(DropEvent::Type type);

// The app's one end of file drags from the operating system. The window
// shell feeds it (Qt gives the same drag events for XDND on Linux and OLE on
// Windows); it keeps the dragged paths while the drag is over the window and
// hands every event to each listener in turn. A listener that throws is
// logged and the others still run.
class DesktopDrop {
public:
    using Listener = std::function<void(const DropEvent&)>;
    using ListenerId = std::uint64_t;

    static DesktopDrop& instance();

    ListenerId addListener(Listener listener);
    void removeListener(ListenerId id);

    // What the window shell reports, in the order it happens.
    void enteredItems(QStringList paths);
    void entered(QPointF position);
    void updated(QPointF position);
    void exited();
    void performOperation(QStringList paths);

    // The full paths of the items being dragged over the window.
    const QStringList& enteredPaths() const { return enteredPaths_; }

private:
    void notify(const DropEvent& event);

    std::vector<std::pair<ListenerId, Listener>> listeners_;
    ListenerId nextId_ = 1;
    std::optional<QPointF> lastPosition_;
    QStringList enteredPaths_;
};

}  // namespace korvanta
