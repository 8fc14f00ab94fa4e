#include "library_avatar.h"
#include "core/embedded_name.h"

#include <QRegularExpression>

#include <algorithm>

namespace korvanta {

namespace {

// The first `count` characters of a word, a surrogate pair counting as one.
QString leadingCharacters(const QString& word, int count) {
    int end = 0;
    for (int taken = 0; taken < count && end < word.size(); ++taken) {
        end += word.at(end).isHighSurrogate() && end + 1 < word.size() && word.at(end + 1).isLowSurrogate()
                   ? 2
                   : 1;
    }
    return word.left(end);
}

}  // namespace

QString libraryAvatarInitials(const QString& name) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList words = name.trimmed().split(blanks);
    if (words.isEmpty() || words.first().isEmpty()) return QStringLiteral("?");
    if (words.size() == 1) return leadingCharacters(words.first(), 2).toUpper();
    return (leadingCharacters(words.first(), 1) + leadingCharacters(words.last(), 1)).toUpper();
}

int libraryAvatarColorIndex(const QString& name) {
    std::uint32_t h = 0;
    for (const QChar c : name) h = (h * 31u + c.unicode()) & 0x7FFFFFFFu;
    return static_cast<int>(h % 7u);
}

QString libraryAvatarTooltip(const QString& name, const QString& shareLevel) {
    if (shareLevel == QLatin1String("write")) return embeddedName(name) + QStringLiteral(" · write");
    if (shareLevel == QLatin1String("read")) return embeddedName(name) + QStringLiteral(" · read");
    return name;
}

QColor LibraryAvatars::color(const QString& name, const QColor& tertiary, const QColor& secondary) const {
    return libraryAvatarColor(name, tertiary, secondary);
}

QColor libraryAvatarColor(const QString& name, const QColor& tertiary, const QColor& secondary) {
    const QColor palette[] = {
        tertiary.isValid() ? tertiary : secondary,
        secondary,
        QColor(0xFF4DB6AC),  // teal
        QColor(0xFFFF8A65),  // deep orange
        QColor(0xFF7986CB),  // indigo
        QColor(0xFFF06292),  // pink
        QColor(0xFFFFA000),  // dark amber
    };
    return palette[libraryAvatarColorIndex(name)];
}

void LibraryAvatarDropRegistry::registerZone(const QString& userId, QQuickItem* key,
                                             const QString& shareLevel, bool isSelf) {
    auto it =
        std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.userId == userId; });
    Entry entry{userId, key, shareLevel, isSelf};
    if (it == entries_.end()) {
        entries_.push_back(std::move(entry));
    } else {
        *it = std::move(entry);
    }
    Q_EMIT entriesChanged();
}

void LibraryAvatarDropRegistry::unregisterZone(const QString& userId, const QQuickItem* key) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& e) { return e.userId == userId && e.key.data() == key; });
    if (it == entries_.end()) return;
    entries_.erase(it);
    Q_EMIT entriesChanged();
}

QString LibraryAvatarDropRegistry::userIdAt(QPointF scenePos) const {
    for (const Entry& entry : entries_) {
        if (!entry.isSelf && entry.shareLevel != QLatin1String("write")) continue;
        QQuickItem* item = entry.key.data();
        // A zone on a hidden page or a collapsed rail keeps its place in the
        // scene; it must not catch a drop there.
        if (!item || !item->isVisible() || !item->window()) continue;
        bool shown = true;
        for (const QQuickItem* a = item; a; a = a->parentItem()) {
            if (!a->isVisible() || a->opacity() <= 0) shown = false;
        }
        if (!shown) continue;
        const QPointF p = item->mapFromScene(scenePos);
        if (p.x() >= 0 && p.y() >= 0 && p.x() < item->width() && p.y() < item->height()) return entry.userId;
    }
    return {};
}

void LibraryAvatarDropRegistry::setDragActive(bool active) {
    if (dragActive_ == active) return;
    dragActive_ = active;
    Q_EMIT dragActiveChanged();
}

void LibraryAvatarDropRegistry::setHoveredUserId(const QString& userId) {
    if (hoveredUserId_ == userId) return;
    hoveredUserId_ = userId;
    Q_EMIT hoveredUserIdChanged();
}

AvatarDropZone::~AvatarDropZone() {
    if (registeredIn_) registeredIn_->unregisterZone(registeredUserId_, this);
}

void AvatarDropZone::setRegistry(LibraryAvatarDropRegistry* registry) {
    if (registry_ == registry) return;
    registry_ = registry;
    reregister();
}

void AvatarDropZone::setUserId(const QString& userId) {
    if (userId_ == userId) return;
    userId_ = userId;
    reregister();
}

void AvatarDropZone::setShareLevel(const QString& level) {
    if (shareLevel_ == level) return;
    shareLevel_ = level;
    reregister();
}

void AvatarDropZone::setIsSelf(bool self) {
    if (isSelf_ == self) return;
    isSelf_ = self;
    reregister();
}

void AvatarDropZone::componentComplete() {
    QQuickItem::componentComplete();
    reregister();
}

void AvatarDropZone::reregister() {
    Q_EMIT changed();
    if (!isComponentComplete()) return;
    // Removed with this zone as the key, so a newer zone of the same user
    // keeps its entry.
    if (registeredIn_ && (registeredIn_ != registry_ || registeredUserId_ != userId_)) {
        registeredIn_->unregisterZone(registeredUserId_, this);
        registeredIn_ = nullptr;
    }
    if (!registry_ || userId_.isEmpty()) return;
    registry_->registerZone(userId_, this, shareLevel_, isSelf_);
    registeredIn_ = registry_;
    registeredUserId_ = userId_;
}

}  // namespace korvanta
