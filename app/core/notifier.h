#pragma once

#include <QObject>

#include <memory>
#include <utility>

namespace korvanta {

// Base of every holder of shared state. `changed()` fires on every
// replacement of the value, also when the new value equals the old one:
// two identical "next" commands must both reach the player.
class Notifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    void changed();
};

// A notifier of one immutable value of type T, replaced as a whole.
template <class T>
class ValueNotifier : public Notifier {
public:
    explicit ValueNotifier(T initial = T{}, QObject* parent = nullptr)
        : Notifier(parent), value_(std::move(initial)) {}

    const T& value() const { return value_; }
    void set(T value) {
        value_ = std::move(value);
        Q_EMIT changed();
    }

private:
    T value_;
};

}  // namespace korvanta
