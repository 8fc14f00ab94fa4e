#include "state/device_id_provider.h"

#include "platform/key_value_store.h"

#include <QUuid>

namespace korvanta {

DeviceIdProvider::DeviceIdProvider(KeyValueStore& store) : provider_([&store] { return load(&store); }) {}

QCoro::Task<QString> DeviceIdProvider::load(KeyValueStore* store) {
    const QString key = QString::fromLatin1(kDeviceIdKey);
    const auto stored = co_await store->read(key);
    if (stored && !stored->isEmpty()) co_return *stored;
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    co_await store->write(key, id);
    co_return id;
}

}  // namespace korvanta
