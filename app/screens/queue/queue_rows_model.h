#pragma once

// The queue list's rows. Each room is applied as a diff by item id (rows are
// inserted, removed and moved one by one, and only the roles that changed
// report dataChanged), never as a reset: a reset would rebuild every delegate
// and lose the running enter and exit animations and the scroll position.

#include "platform/drop_expansion.h"
#include "queue_dialogs.h"
#include "queue_drop.h"
#include "queue_groups.h"

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QColor>
#include <QString>
#include <QVariantMap>

#include <optional>
#include <string>
#include <vector>

namespace korvanta::queue {

class QueueIdTracker;

// A drop gap open in the list: the dragged items where a hover is, dimmed
// placeholders where a drop's files are on their way.
struct DropGap {
    std::vector<DropHoverItem> items;
    bool dimmed = false;
    bool operator==(const DropGap&) const = default;
};

// The gap at `index` (before the row of that index; the queue's length is
// after the last row): the hover's when it is there, else the pending drop's.
std::optional<DropGap> dropGapAt(std::int64_t index, std::optional<std::int64_t> hoverIndex,
                                 const std::vector<DropHoverItem>& hoverItems,
                                 const std::optional<PendingDrop>& pending);

// What one row shows, as plain values the view binds to.
struct QueueRowData {
    QString itemId;
    bool isBreak = false;
    QString title;
    QString metaText;
    QString bpmText;
    QString durationText;
    QString addedByName;
    QString coverUrl;
    // Transparent for uploads, which show no dot.
    QColor sourceDotColor = QColor(Qt::transparent);
    bool isRandom = false;
    QString rerollTooltip;
    bool customized = false;
    QString breakText;
    bool clapBreak = false;
    bool active = false;
    bool dimmed = false;
    bool hidden = false;
    bool showsRow = true;
    bool entering = false;
    bool exiting = false;
    // Kept as specs and turned into maps only when the view reads them:
    // building two maps per row on every room state costs more than the
    // whole rest of an update.
    std::optional<FrameSpec> heatFrame;
    std::optional<FrameSpec> innerFrame;
    // The drop gap above the row and, for the last row, below it.
    std::optional<DropGap> gapAbove;
    std::optional<DropGap> gapBelow;

    bool operator==(const QueueRowData&) const = default;
};

struct QueueRowsInput {
    const protocol::Room* room = nullptr;
    const CollapsedGroups* collapsed = nullptr;
    std::int64_t positionMs = 0;
    const QueueIdTracker* tracker = nullptr;
    // What break rows name their filler from; nothing loaded names none.
    FillerLibrary fillers;
};

// A drag from the file manager over the list: the index it would insert at
// and what it carries.
struct DropHover {
    std::optional<std::int64_t> index;
    std::vector<DropHoverItem> items;
};

std::vector<QueueRowData> buildQueueRows(const QueueRowsInput& input, const DropHover& hover = {});
QVariantMap frameToMap(const FrameSpec& frame);
// {shown, items: [{isDir, name}], dimmed}; a closed gap is not shown.
QVariantMap gapToMap(const std::optional<DropGap>& gap);

class QueueRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Each queue panel owns its rows")
public:
    enum Role {
        ItemIdRole = Qt::UserRole + 1,
        IsBreakRole,
        TitleRole,
        MetaTextRole,
        BpmTextRole,
        DurationTextRole,
        AddedByNameRole,
        CoverUrlRole,
        SourceDotColorRole,
        IsRandomRole,
        RerollTooltipRole,
        CustomizedRole,
        BreakTextRole,
        ClapBreakRole,
        ActiveRole,
        DimmedRole,
        HiddenRole,
        ShowsRowRole,
        EnteringRole,
        ExitingRole,
        HeatFrameRole,
        InnerFrameRole,
        GapAboveRole,
        GapBelowRole,
    };
    Q_ENUM(Role)

    explicit QueueRowsModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void update(std::vector<QueueRowData> next);
    const std::vector<QueueRowData>& rows() const { return rows_; }
    int indexOfId(const QString& id) const;

private:
    static QVariant roleValue(const QueueRowData& row, int role);

    std::vector<QueueRowData> rows_;
};

}  // namespace korvanta::queue
