#pragma once

#include "platform/clock.h"

#include <QObject>
#include <QPointer>

#include <cstdint>

namespace korvanta {

// Asks the library screen to focus its search field. A screen built because
// of the request (the request switched the tab to it) cannot have heard it,
// so it checks for a fresh request after its first frame.
class LibrarySearchFocusSignal : public QObject {
    Q_OBJECT
public:
    static constexpr std::int64_t kFreshMs = 1000;

    explicit LibrarySearchFocusSignal(Clock& clock, QObject* parent = nullptr)
        : QObject(parent), clock_(clock) {}

    void request();
    bool hasFreshRequest() const;
    std::int64_t lastRequestEpochMs() const { return lastRequestEpochMs_; }

Q_SIGNALS:
    void requested();

private:
    Clock& clock_;
    std::int64_t lastRequestEpochMs_ = 0;
};

// Where the queue panel is on screen: the panel registers its root item and
// other screens (the fly-to-queue animation) look it up. One per container.
class QueuePanelAnchor : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void attach(QObject* item) {
        item_ = item;
        Q_EMIT changed();
    }
    void detach(QObject* item) {
        if (item_ == item) attach(nullptr);
    }
    QObject* item() const { return item_; }

Q_SIGNALS:
    void changed();

private:
    QPointer<QObject> item_;
};

}  // namespace korvanta
