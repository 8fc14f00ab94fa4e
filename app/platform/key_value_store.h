#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

namespace korvanta {

// The app's one store of small strings for the current user: the session
// secrets and every preference key. Implementations keep secrets out of
// plain files. Reads never fail the caller: a store that cannot be read
// answers "absent".
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;

    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<> write(QString key, QString value) = 0;
    virtual QCoro::Task<> remove(QString key) = 0;
};

}  // namespace korvanta
