#pragma once

// A value a dialog copies from shared state when it opens (a room's queue
// defaults, a round, a social, a name in a list) and lets the user edit.
// Others may change that state while the dialog is open, so "Save" never
// sends the copy itself: a value the user changed goes out as they set it,
// a value they left alone goes out as the state holds it at Save (or not
// at all, where the message may leave it out), and a Save with nothing
// changed sends nothing. The open dialog keeps showing its copy: what the
// user is looking at does not change under them.
//
// Every dialog that seeds its values from shared state holds them as
// Seeded fields; the rule lives here and nowhere else.

#include <optional>
#include <utility>

namespace korvanta {

template <typename T>
class Seeded {
public:
    explicit Seeded(T seed) : seed_(seed), value_(std::move(seed)) {}

    // What the dialog shows: the seed until the user sets another value.
    const T& operator()() const { return value_; }
    const T& seed() const { return seed_; }
    void set(T value) { value_ = std::move(value); }

    // The user set a value other than the one the dialog opened with. A
    // value moved away and back again is the one they saw: left alone.
    bool changed() const { return !(value_ == seed_); }

    // For a message that carries the field every time: the user's value,
    // else `now`, the value as the shared state holds it at Save.
    T atSave(const T& now) const { return changed() ? value_ : now; }

    // For a message that may leave the field out: the user's value, or
    // nothing when they left it alone (the stored value stands).
    std::optional<T> edit() const { return changed() ? std::optional<T>(value_) : std::nullopt; }

private:
    T seed_;
    T value_;
};

// Whether any of a dialog's seeded fields was changed: without one, "Save"
// sends nothing.
template <typename... Fields>
bool anyChanged(const Fields&... fields) {
    return (fields.changed() || ...);
}

}  // namespace korvanta
