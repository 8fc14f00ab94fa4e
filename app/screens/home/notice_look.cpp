#include "screens/home/notice_look.h"

namespace korvanta {

NoticeLook::NoticeLook(QObject* parent) : QObject(parent) {}

void NoticeLook::setTheme(Theme* theme) {
    if (theme_ == theme) return;
    QObject::disconnect(seed_);
    theme_ = theme;
    if (theme_) seed_ = connect(theme_, &Theme::seedChanged, this, &NoticeLook::changed);
    Q_EMIT inputsChanged();
    Q_EMIT changed();
}

void NoticeLook::setTone(const QString& tone) {
    if (tone_ == tone) return;
    tone_ = tone;
    Q_EMIT inputsChanged();
    Q_EMIT changed();
}

NoticeLook::Kind NoticeLook::kind() const {
    if (tone_ == QLatin1String("warning")) return Kind::warning;
    if (tone_ == QLatin1String("info")) return Kind::info;
    return Kind::error;
}

QColor NoticeLook::role(const char* name) const {
    return theme_ ? theme_->property(name).value<QColor>() : QColor();
}

QColor NoticeLook::accent() const {
    switch (kind()) {
        case Kind::warning:
            return role("tertiary");
        case Kind::info:
            return theme_ ? theme_->accent() : QColor();
        case Kind::error:
            break;
    }
    return role("error");
}

QColor NoticeLook::textColor() const {
    return kind() == Kind::error ? role("onErrorContainer") : role("onSurface");
}

QString NoticeLook::glyph() const {
    switch (kind()) {
        case Kind::warning:
            return QStringLiteral("\ue002");
        case Kind::info:
            return QStringLiteral("\ue88e");
        case Kind::error:
            break;
    }
    return QStringLiteral("\ue001");
}

}  // namespace korvanta
