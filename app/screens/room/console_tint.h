#pragma once

#include <QColor>
#include <QObject>
#include <QString>

#include <optional>

namespace korvanta {

// Where the console card's tint comes from: the colour taken from the
// current cover. The room view hands it the cover and the server's HTTP base
// whenever either changes, and follows `changed()`. Without one (or before
// a colour is known) the card uses the theme's primary colour.
class ConsoleTint : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void setSource(const QString& coverUrl, const QString& httpBase) = 0;
    virtual std::optional<QColor> tint() const = 0;

Q_SIGNALS:
    void changed();
};

}  // namespace korvanta
