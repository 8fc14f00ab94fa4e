#pragma once

#include "core/notifier.h"

#include <memory>

namespace korvanta {

// A notifier of one immutable value that may be absent. Every set()
// notifies, also with an equal value; clear() makes it absent.
template <class T>
class NullableNotifier : public Notifier {
public:
    using Value = std::shared_ptr<const T>;
    using Notifier::Notifier;

    const Value& value() const { return value_; }
    void set(Value value) {
        value_ = std::move(value);
        Q_EMIT changed();
    }
    void set(T value) { set(std::make_shared<const T>(std::move(value))); }
    void clear() { set(Value{}); }

private:
    Value value_;
};

// A notifier of one list the server pushes whole; it holds what was sent,
// unsorted and unfiltered. clear() makes it empty.
template <class T>
class ListNotifier : public Notifier {
public:
    using List = std::shared_ptr<const std::vector<T>>;
    explicit ListNotifier(QObject* parent = nullptr)
        : Notifier(parent), value_(std::make_shared<const std::vector<T>>()) {}

    const std::vector<T>& value() const { return *value_; }
    const List& shared() const { return value_; }
    void set(std::vector<T> list) {
        value_ = std::make_shared<const std::vector<T>>(std::move(list));
        Q_EMIT changed();
    }
    void clear() { set({}); }

private:
    List value_;
};

}  // namespace korvanta
