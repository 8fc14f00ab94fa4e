#pragma once

#include "platform/key_value_store.h"

#include <QHash>

namespace korvanta {

// Keeps everything in memory for the life of the object: the test double,
// and the place secrets go when no credential store answers.
class MemoryKeyValueStore final : public KeyValueStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

    // Synchronous access for tests and for the store that falls back here.
    std::optional<QString> get(const QString& key) const;
    void set(const QString& key, const QString& value) { values_.insert(key, value); }
    void erase(const QString& key) { values_.remove(key); }
    const QHash<QString, QString>& values() const { return values_; }

private:
    QHash<QString, QString> values_;
};

}  // namespace korvanta
