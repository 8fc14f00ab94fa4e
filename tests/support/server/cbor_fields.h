#pragma once

// Records are QCborMaps (they keep key order and integer vs real); the
// route files name their keys as plain C strings. These read and edit one
// key without spelling out the string view each time.

#include <QCborMap>
#include <QCborValue>
#include <QString>

namespace korvanta::testing::cbor {

inline QCborValue get(const QCborMap& map, const char* key) {
    return map.value(QLatin1StringView(key));
}
inline QString text(const QCborMap& map, const char* key) {
    return get(map, key).toString();
}
inline bool has(const QCborMap& map, const char* key) {
    return map.contains(QLatin1StringView(key));
}
inline void put(QCborMap& map, const char* key, const QCborValue& value) {
    map.insert(QLatin1StringView(key), value);
}
inline void drop(QCborMap& map, const char* key) {
    map.remove(QLatin1StringView(key));
}

}  // namespace korvanta::testing::cbor
