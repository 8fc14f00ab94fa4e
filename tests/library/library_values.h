#pragma once

// The values a library screen reads, written out in a test.

#include "core/async_value.h"
#include "protocol/library.h"
#include "services/library/viewed_library.h"

#include <QString>

#include <exception>
#include <memory>
#include <optional>

namespace korvanta::library::testing {

using ViewedValue = AsyncValue<std::optional<ViewedLibraryState>>;

// A value as its notifier holds it: where the computation stands, the last
// value it finished with, and how it failed.
template <typename Value>
Value asyncValue(typename Value::Status status, decltype(Value::value) value,
                 std::exception_ptr error = nullptr) {
    Value v;
    v.status = status;
    v.value = std::move(value);
    v.error = error;
    return v;
}

// A library loaded for viewing.
inline ViewedValue viewedLibrary(std::shared_ptr<const protocol::Library> lib, QString ownerId,
                                 QString ownerName, bool canWrite, bool own) {
    return asyncValue<ViewedValue>(
        ViewedValue::Status::finished,
        ViewedLibraryState{std::move(lib), std::move(ownerId), std::move(ownerName), canWrite, own});
}

// Ann's own library, loaded, hers to write to.
inline ViewedValue ownLibrary(protocol::Library lib) {
    return viewedLibrary(std::make_shared<const protocol::Library>(std::move(lib)), "ann", "Ann", true, true);
}

}  // namespace korvanta::library::testing
