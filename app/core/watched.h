#pragma once

#include "core/notifier.h"

#include <functional>
#include <type_traits>

namespace korvanta {

// A value a view model follows: the notifier that announces a new value and
// a way to read the current one. View models take these instead of the
// container's concrete notifiers, so tests feed them plain ValueNotifiers.
template <class T>
struct Watched {
    Notifier* changes = nullptr;
    std::function<T()> read;

    T operator()() const { return read ? read() : T{}; }
};

// A notifier that holds its value (a ValueNotifier) watched as it stands.
template <class N>
auto watchValue(N& notifier) -> Watched<std::decay_t<decltype(notifier.value())>> {
    return {&notifier, [&notifier] { return notifier.value(); }};
}

}  // namespace korvanta
