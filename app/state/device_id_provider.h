#pragma once

#include "core/async_provider.h"

#include <QString>

namespace korvanta {

class KeyValueStore;

inline constexpr auto kDeviceIdKey = "device_id";

// This installation's id: the stored "device_id", or a new random UUID that
// is stored before it is used. A failed read or write fails the caller (the
// connection attempt that needs the id).
class DeviceIdProvider {
public:
    explicit DeviceIdProvider(KeyValueStore& store);

    QCoro::Task<QString> get() { return provider_.get(); }

private:
    static QCoro::Task<QString> load(KeyValueStore* store);

    AsyncProvider<QString> provider_;
};

}  // namespace korvanta
