#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QString>

#include <optional>
#include <vector>

namespace korvanta {

// Up to two letters for a name: the first two of a single word, else the
// first of the first and last words; "?" for a blank name. Letters are
// whole characters, so a name made of emoji never yields half of one.
QString libraryAvatarInitials(const QString& name);

// Which of the seven avatar colours a name gets: a hash over its UTF-16
// units, so the same name always gets the same colour on every device.
int libraryAvatarColorIndex(const QString& name);

// The avatar's tooltip: the name, with " · write" or " · read" for a shared
// library.
QString libraryAvatarTooltip(const QString& name, const QString& shareLevel);

// The avatar colour of a name: one of seven, the first two being the
// theme's tertiary (its secondary when it has none) and secondary colours.
QColor libraryAvatarColor(const QString& name, const QColor& tertiary, const QColor& secondary);

// One avatar's looks, for an avatar to bind to: its initials, colour,
// tooltip and whether it wears the pencil badge, from its owner's name and
// sharing over the theme's colours. Each avatar declares one; every change
// of an input is announced, so the avatar follows a renamed member or a new
// share level.
class LibraryAvatarLook : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString shareLevel READ shareLevel WRITE setShareLevel NOTIFY changed)
    Q_PROPERTY(bool isSelf READ isSelf WRITE setIsSelf NOTIFY changed)
    Q_PROPERTY(QColor tertiary READ tertiary WRITE setTertiary NOTIFY changed)
    Q_PROPERTY(QColor secondary READ secondary WRITE setSecondary NOTIFY changed)
    // The own avatar's colour, whatever its name.
    Q_PROPERTY(QColor ownColor READ ownColor WRITE setOwnColor NOTIFY changed)
    Q_PROPERTY(QString initials READ initials NOTIFY changed)
    Q_PROPERTY(QColor color READ color NOTIFY changed)
    Q_PROPERTY(QString tooltip READ tooltip NOTIFY changed)
    Q_PROPERTY(bool showsBadge READ showsBadge NOTIFY changed)

public:
    using QObject::QObject;

    QString name() const { return name_; }
    void setName(const QString& name) { set(name_, name); }
    QString shareLevel() const { return shareLevel_; }
    void setShareLevel(const QString& level) { set(shareLevel_, level); }
    bool isSelf() const { return isSelf_; }
    void setIsSelf(bool self) { set(isSelf_, self); }
    QColor tertiary() const { return tertiary_; }
    void setTertiary(const QColor& color) { set(tertiary_, color); }
    QColor secondary() const { return secondary_; }
    void setSecondary(const QColor& color) { set(secondary_, color); }
    QColor ownColor() const { return ownColor_; }
    void setOwnColor(const QColor& color) { set(ownColor_, color); }

    QString initials() const { return libraryAvatarInitials(name_); }
    QColor color() const { return isSelf_ ? ownColor_ : libraryAvatarColor(name_, tertiary_, secondary_); }
    QString tooltip() const { return libraryAvatarTooltip(name_, shareLevel_); }
    // A member's write-shared library; one's own never shows it.
    bool showsBadge() const { return !isSelf_ && shareLevel_ == QLatin1String("write"); }

Q_SIGNALS:
    void changed();

private:
    template <class T>
    void set(T& field, const T& value) {
        if (field == value) return;
        field = value;
        Q_EMIT changed();
    }

    QString name_;
    QString shareLevel_ = QStringLiteral("none");
    bool isSelf_ = false;
    QColor tertiary_;
    QColor secondary_;
    QColor ownColor_;
};

// The avatar rules for QML.
class LibraryAvatars : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    Q_INVOKABLE QString initials(const QString& name) const { return libraryAvatarInitials(name); }
    // `tertiary` and `secondary` are the theme's; the other five are fixed.
    Q_INVOKABLE QColor color(const QString& name, const QColor& tertiary, const QColor& secondary) const;
    Q_INVOKABLE QString tooltip(const QString& name, const QString& shareLevel) const {
        return libraryAvatarTooltip(name, shareLevel);
    }
};

// The avatars a library drag can drop on, one per user: the latest zone of
// a user wins, and a zone going away removes only its own entry. The
// dragging screen asks it which avatar lies under the pointer.
class LibraryAvatarDropRegistry : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool dragActive READ dragActive WRITE setDragActive NOTIFY dragActiveChanged)
    Q_PROPERTY(QString hoveredUserId READ hoveredUserId WRITE setHoveredUserId NOTIFY hoveredUserIdChanged)

public:
    struct Entry {
        QString userId;
        QPointer<QQuickItem> key;
        QString shareLevel;
        bool isSelf = false;
    };

    using QObject::QObject;

    void registerZone(const QString& userId, QQuickItem* key, const QString& shareLevel, bool isSelf);
    void unregisterZone(const QString& userId, const QQuickItem* key);
    // In the order the users were first registered.
    const std::vector<Entry>& entries() const { return entries_; }

    // The first avatar that takes drops (own or write-shared), is shown, and
    // whose box holds the scene point (left and top edges in, right and
    // bottom out); empty when none.
    Q_INVOKABLE QString userIdAt(QPointF scenePos) const;

    bool dragActive() const { return dragActive_; }
    void setDragActive(bool active);
    QString hoveredUserId() const { return hoveredUserId_; }
    void setHoveredUserId(const QString& userId);

Q_SIGNALS:
    void entriesChanged();
    void dragActiveChanged();
    void hoveredUserIdChanged();

private:
    std::vector<Entry> entries_;
    bool dragActive_ = false;
    QString hoveredUserId_;
};

// Registers the avatar it holds under its user id for as long as it is
// shown; changing the user moves the registration.
class AvatarDropZone : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(korvanta::LibraryAvatarDropRegistry* registry READ registry WRITE setRegistry NOTIFY changed)
    Q_PROPERTY(QString userId READ userId WRITE setUserId NOTIFY changed)
    Q_PROPERTY(QString shareLevel READ shareLevel WRITE setShareLevel NOTIFY changed)
    Q_PROPERTY(bool isSelf READ isSelf WRITE setIsSelf NOTIFY changed)

public:
    explicit AvatarDropZone(QQuickItem* parent = nullptr) : QQuickItem(parent) {}
    ~AvatarDropZone() override;

    LibraryAvatarDropRegistry* registry() const { return registry_; }
    void setRegistry(LibraryAvatarDropRegistry* registry);
    QString userId() const { return userId_; }
    void setUserId(const QString& userId);
    QString shareLevel() const { return shareLevel_; }
    void setShareLevel(const QString& level);
    bool isSelf() const { return isSelf_; }
    void setIsSelf(bool self);

Q_SIGNALS:
    void changed();

protected:
    void componentComplete() override;

private:
    void reregister();

    QPointer<LibraryAvatarDropRegistry> registry_;
    QString userId_;
    QString shareLevel_ = QStringLiteral("none");
    bool isSelf_ = false;
    // Where it is registered now.
    QPointer<LibraryAvatarDropRegistry> registeredIn_;
    QString registeredUserId_;
};

}  // namespace korvanta
