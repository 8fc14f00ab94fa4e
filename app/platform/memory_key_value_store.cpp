#include "platform/memory_key_value_store.h"

namespace korvanta {

std::optional<QString> MemoryKeyValueStore::get(const QString& key) const {
    auto it = values_.constFind(key);
    if (it == values_.constEnd()) return std::nullopt;
    return *it;
}

QCoro::Task<std::optional<QString>> MemoryKeyValueStore::read(QString key) {
    co_return get(key);
}

QCoro::Task<> MemoryKeyValueStore::write(QString key, QString value) {
    set(key, value);
    co_return;
}

QCoro::Task<> MemoryKeyValueStore::remove(QString key) {
    erase(key);
    co_return;
}

}  // namespace korvanta
