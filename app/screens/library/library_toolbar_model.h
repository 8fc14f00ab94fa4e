#pragma once

// The toolbar's actions as a list for the view: the icon buttons first, then
// the overflow menu's items, each keyed by its action, so a change of the
// busy flag or the tile size repaints only the actions it touches.

#include "library_toolbar.h"

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>

#include <limits>
#include <vector>

namespace korvanta::library {

class LibraryToolbarModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The toolbar belongs to its screen's controller")
    Q_PROPERTY(bool hasMenu READ hasMenu NOTIFY menuChanged)
    Q_PROPERTY(QString menuTooltip READ menuTooltip NOTIFY menuChanged)
    Q_PROPERTY(bool menuEnabled READ menuEnabled NOTIFY menuChanged)
    // What the row leaves the buttons, in pixels; the ones that do not fit
    // go to the menu. Unbounded until the view measures it.
    Q_PROPERTY(double room READ room WRITE setRoom NOTIFY roomChanged)

public:
    enum Role {
        ActionIdRole = Qt::UserRole + 1,
        GlyphRole,
        TooltipRole,
        TextRole,
        EnabledRole,
        HighlightedRole,
        DestructiveRole,
        InMenuRole,
        DividerBeforeRole,
    };

    struct Entry {
        ToolbarActionId id;
        QString glyph;
        QString tooltip;
        QString text;  // as a menu item
        bool enabled = true;
        bool highlighted = false;
        bool destructive = false;
        bool inMenu = false;
        bool dividerBefore = false;
        bool operator==(const Entry&) const = default;
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void update(const ToolbarLayout& layout);
    double room() const { return room_; }
    void setRoom(double room);
    const std::vector<Entry>& entries() const { return entries_; }

    bool hasMenu() const { return menu_.has_value(); }
    QString menuTooltip() const { return menu_ ? menu_->tooltip : QString(); }
    bool menuEnabled() const { return menu_ && menu_->enabled; }

    // The Material icon font's code point for an icon name.
    static QString glyphFor(const QString& icon);

Q_SIGNALS:
    void menuChanged();
    void roomChanged();

private:
    void show(const ToolbarLayout& layout);

    ToolbarLayout laidOut_;
    double room_ = std::numeric_limits<double>::infinity();
    std::vector<Entry> entries_;
    struct Menu {
        QString tooltip;
        bool enabled = true;
        bool operator==(const Menu&) const = default;
    };
    std::optional<Menu> menu_;
};

}  // namespace korvanta::library
