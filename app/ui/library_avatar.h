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
