#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

namespace korvanta {

// The name an inline rename reports: the typed text without the blanks
// around it, or an empty text when there is nothing to report (a blank
// name, or the name `current` the edit began on: another device may have
// renamed it since, and that name stands).
QString committedRename(const QString& current, const QString& typed);

class InlineRename final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE QString committedName(const QString& current, const QString& typed) const {
        return committedRename(current, typed);
    }
};

}  // namespace korvanta
