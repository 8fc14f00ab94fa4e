#pragma once

#include "ui/theme.h"

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>

namespace korvanta {

// How a notice banner looks for its tone ("error", "warning" or "info"):
// the accent that tints and borders the box and draws its icon, the text's
// colour and the icon. A banner declares one with the app's theme and its
// tone; a tone it does not know looks like an error, so a failure is never
// shown as good news. The accent follows the theme's seed.
class NoticeLook : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(korvanta::Theme* theme READ theme WRITE setTheme NOTIFY inputsChanged)
    Q_PROPERTY(QString tone READ tone WRITE setTone NOTIFY inputsChanged)
    Q_PROPERTY(QColor accent READ accent NOTIFY changed)
    Q_PROPERTY(QColor textColor READ textColor NOTIFY changed)
    Q_PROPERTY(QString glyph READ glyph NOTIFY changed)

public:
    explicit NoticeLook(QObject* parent = nullptr);

    Theme* theme() const { return theme_; }
    void setTheme(Theme* theme);
    QString tone() const { return tone_; }
    void setTone(const QString& tone);

    QColor accent() const;
    QColor textColor() const;
    QString glyph() const;

Q_SIGNALS:
    void inputsChanged();
    void changed();

private:
    enum class Kind { error, warning, info };
    Kind kind() const;
    QColor role(const char* name) const;

    QPointer<Theme> theme_;
    QMetaObject::Connection seed_;
    QString tone_ = QStringLiteral("error");
};

}  // namespace korvanta
