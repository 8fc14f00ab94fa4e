#include "library_toolbar_model.h"

#include <QHash>

#include <algorithm>

namespace korvanta::library {

QString LibraryToolbarModel::glyphFor(const QString& icon) {
    static const QHash<QString, char16_t> points{
        {QStringLiteral("zoom_out"), 0xe900},
        {QStringLiteral("zoom_in"), 0xe8ff},
        {QStringLiteral("density_medium"), 0xeb9e},
        {QStringLiteral("density_small"), 0xeba8},
        {QStringLiteral("checklist"), 0xe6b1},
        {QStringLiteral("speed"), 0xe9e4},
        {QStringLiteral("create_new_folder"), 0xe2cc},
        {QStringLiteral("upload_file"), 0xe9fc},
        {QStringLiteral("drive_folder_upload"), 0xe9a3},
        {QStringLiteral("link"), 0xe157},
        {QStringLiteral("refresh"), 0xe5d5},
        {QStringLiteral("delete_forever"), 0xe92b},
    };
    const auto it = points.constFind(icon);
    return it == points.constEnd() ? QString() : QString(QChar(*it));
}

int LibraryToolbarModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

QVariant LibraryToolbarModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
    const Entry& e = entries_[static_cast<std::size_t>(index.row())];
    switch (role) {
        case ActionIdRole:
            return static_cast<int>(e.id);
        case GlyphRole:
            return e.glyph;
        case TooltipRole:
            return e.tooltip;
        case TextRole:
            return e.text;
        case EnabledRole:
            return e.enabled;
        case HighlightedRole:
            return e.highlighted;
        case DestructiveRole:
            return e.destructive;
        case InMenuRole:
            return e.inMenu;
        case DividerBeforeRole:
            return e.dividerBefore;
        default:
            return {};
    }
}

QHash<int, QByteArray> LibraryToolbarModel::roleNames() const {
    return {{ActionIdRole, "actionId"},
            {GlyphRole, "glyph"},
            {TooltipRole, "tooltip"},
            {TextRole, "text"},
            {EnabledRole, "enabled"},
            {HighlightedRole, "highlighted"},
            {DestructiveRole, "destructive"},
            {InMenuRole, "inMenu"},
            {DividerBeforeRole, "dividerBefore"}};
}

void LibraryToolbarModel::update(const ToolbarLayout& layout) {
    laidOut_ = layout;
    show(fitToolbar(laidOut_, room_));
}

void LibraryToolbarModel::setRoom(double room) {
    if (room == room_) return;
    room_ = room;
    Q_EMIT roomChanged();
    show(fitToolbar(laidOut_, room_));
}

void LibraryToolbarModel::show(const ToolbarLayout& layout) {
    std::vector<Entry> next;
    for (const auto& b : layout.buttons) {
        next.push_back(
            {b.id, glyphFor(b.icon), b.tooltip, b.menuText(), b.enabled, b.highlighted, b.destructive});
    }
    if (layout.menu) {
        for (const auto& item : layout.menu->items) {
            next.push_back({item.id, layout.menu->textOnly ? QString() : glyphFor(item.icon), item.text, item.text,
                            item.enabled,
                            item.highlighted, item.destructive, true, item.dividerBefore});
        }
    }
    // Keyed by action: the ones gone leave, the new ones come in at their
    // place, the rest change in place. The table's order never changes, so
    // nothing moves.
    for (int row = static_cast<int>(entries_.size()) - 1; row >= 0; --row) {
        const auto& e = entries_[static_cast<std::size_t>(row)];
        const auto it = std::find_if(next.begin(), next.end(), [&](const Entry& n) { return n.id == e.id; });
        // An action that went from the buttons to the menu is a new row.
        if (it != next.end() && it->inMenu == e.inMenu) continue;
        beginRemoveRows({}, row, row);
        entries_.erase(entries_.begin() + row);
        endRemoveRows();
    }
    for (std::size_t i = 0; i < next.size(); ++i) {
        const int row = static_cast<int>(i);
        if (i >= entries_.size() || entries_[i].id != next[i].id || entries_[i].inMenu != next[i].inMenu) {
            beginInsertRows({}, row, row);
            entries_.insert(entries_.begin() + row, next[i]);
            endInsertRows();
            continue;
        }
        if (!(entries_[i] == next[i])) {
            entries_[i] = next[i];
            Q_EMIT dataChanged(index(row), index(row));
        }
    }
    std::optional<Menu> menu;
    if (layout.menu) menu = Menu{layout.menu->tooltip, layout.menu->enabled};
    if (menu != menu_) {
        menu_ = menu;
        Q_EMIT menuChanged();
    }
}

}  // namespace korvanta::library
