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

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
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

// What a row shows of its item alone, with the people's names, the room's
// defaults and the fillers: the texts of a row.
struct QueueRowTexts {
    QString title;
    QString metaText;
    QString bpmText;
    QString durationText;
    QString addedByText;
    QString coverUrl;
    // Transparent for uploads, which show no dot.
    QColor sourceDotColor = QColor(Qt::transparent);
    bool isRandom = false;
    QString rerollTooltip;
    bool customized = false;
    QString breakText;
    bool clapBreak = false;

    bool operator==(const QueueRowTexts&) const = default;
};

// What the texts of one build's rows are made from, shared by those rows:
// the room (held, as a row reads its item only when first shown), the
// people's names and what names a break's filler.
struct QueueTextSource {
    std::shared_ptr<const protocol::Room> room;
    std::unordered_map<std::string, std::string> names;
    FillerLibrary fillers;
    // Holds what `fillers` points into, when the builder shares it.
    std::shared_ptr<const void> fillersHeld;
    // How many rows had their texts built from here.
    mutable std::size_t textsBuilt = 0;
};

// What one row shows, as plain values the view binds to. Its texts are
// built when first read (the list asks only for the rows it makes): a room
// of a hundred thousand items builds a screenful of them, not all.
struct QueueRowData {
    QString itemId;
    bool isBreak = false;
    bool active = false;
    bool dimmed = false;
    bool hidden = false;
    bool showsRow = true;
    bool entering = false;
    bool exiting = false;
    // Kept as specs and turned into maps only when the view reads them:
    // building two maps per row on every room state costs more than the
    // whole rest of an update. Shared by the rows of a group whose frames
    // are alike (all but its first and last): a long queue's rows stay small.
    std::shared_ptr<const FrameSpec> heatFrame;
    std::shared_ptr<const FrameSpec> innerFrame;
    // The drop gap above the row and, for the last row, below it.
    std::optional<DropGap> gapAbove;
    std::optional<DropGap> gapBelow;
    // The row's place in the queue; the list holds only the rows shown.
    int queueIndex = -1;

    // Its item's texts, built on the first call.
    const QueueRowTexts& texts() const;
    bool textsBuilt() const { return texts_ != nullptr; }
    // The item the row was built from.
    const protocol::QueueItem* item() const;
    // Whether both show the same, texts included (built for the compare).
    bool operator==(const QueueRowData& other) const;
    // The same without the texts.
    bool sameState(const QueueRowData& other) const;

    std::shared_ptr<const QueueTextSource> source;
    // The item's index in the source's room.
    std::size_t itemIndex = 0;
    // Null until read; shared with the next build's row while its item and
    // what names it stay the same.
    mutable std::shared_ptr<const QueueRowTexts> texts_;
};

struct QueueRowsInput {
    const protocol::Room* room = nullptr;
    const CollapsedGroups* collapsed = nullptr;
    std::int64_t positionMs = 0;
    const QueueIdTracker* tracker = nullptr;
    // What break rows name their filler from; nothing loaded names none.
    FillerLibrary fillers;
    // The room `room` points at, shared, and what `fillers` points into:
    // the rows read them later, when shown. A room given by pointer alone
    // is copied for that.
    std::shared_ptr<const protocol::Room> sharedRoom = {};
    std::shared_ptr<const void> fillersHeld = {};
};

// A drag from the file manager over the list: the index it would insert at
// and what it carries.
struct DropHover {
    std::optional<std::int64_t> index;
    std::vector<DropHoverItem> items;
};

// The rows name people by display name alone: a member's device, role or
// presence changing leaves every row as it was.
bool sameMemberNames(const std::vector<protocol::Member>& a, const std::vector<protocol::Member>& b);

// Every row of the room, with no texts built yet.
std::vector<QueueRowData> buildQueueRows(const QueueRowsInput& input, const DropHover& hover = {});
QVariantMap frameToMap(const FrameSpec& frame);
// {shown, items: [{isDir, name}], dimmed}; a closed gap is not shown.
QVariantMap gapToMap(const std::optional<DropGap>& gap);

class QueueRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Each queue panel owns its rows")
    // Changes when list rows stand for other queue indices than before
    // without the rows themselves changing (a row moved past them, a row
    // hidden or added before them): not a change to each row's data, which
    // a move would otherwise send for every row it passes.
    Q_PROPERTY(int indexRevision READ indexRevision NOTIFY indexRevisionChanged)
public:
    enum Role {
        ItemIdRole = Qt::UserRole + 1,
        IsBreakRole,
        TitleRole,
        MetaTextRole,
        BpmTextRole,
        DurationTextRole,
        AddedByTextRole,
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

    // Every row of the queue, hidden ones too; the list is given the rows
    // shown. A folded group's rows are not the list's: a zero-high row fills
    // nothing, so a list holding them makes one for each in the frame that
    // folds (hundreds for a long round).
    void update(std::vector<QueueRowData> next);
    // The progress of the folded groups that show one (the one playing) at
    // a new position: only their frames change, nothing is built again.
    void updateProgress(const std::function<std::optional<GroupProgress>(const FrameSpec&)>& progressOf);
    const std::vector<QueueRowData>& rows() const { return all_; }
    // The list's rows, copied (they are kept once, among all the rows).
    std::vector<QueueRowData> listRows() const;
    // How many rows had their texts built, since the model was made: the
    // list reads those of the rows it makes, a push builds those of the
    // rows read before whose items it changed.
    std::size_t textsBuilt() const;
    // The queue index of an item, -1 for none.
    int indexOfId(const QString& id) const;
    // The list row of an item by its queue index: a hidden item's is the
    // row its group shows (the one before it); -1 for none.
    Q_INVOKABLE int listIndexOf(int queueIndex) const;
    // The queue index of a list row, -1 for none.
    Q_INVOKABLE int queueIndexAt(int listRow) const;
    int indexRevision() const { return indexRevision_; }

Q_SIGNALS:
    void indexRevisionChanged();

private:
    // A row of the list: the index of its row in `all_`, or in `previous_`
    // while an update has not reached it yet.
    struct ListRow {
        int index = 0;
        bool previous = false;
    };
    const QueueRowData& rowAt(const ListRow& row) const {
        return (row.previous ? previous_ : all_)[static_cast<std::size_t>(row.index)];
    }
    static QVariant roleValue(const QueueRowData& row, int role);
    // The roles in which `fresh` shows other than `was`; takes over the
    // texts `was` built when they are the same.
    QList<int> changedRoles(const QueueRowData& was, const QueueRowData& fresh, bool textsKept) const;
    // Makes the list rows from `from` up to `oldEnd` those of `next` (indices
    // into `all_`), by as few insertions, removals and moves as it can; true
    // when one of them now stands for another queue index.
    bool applyBetween(std::size_t from, std::size_t oldEnd, const std::vector<std::size_t>& next,
                      bool textsKept);

    std::vector<QueueRowData> all_;
    // The rows before an update, while it runs.
    std::vector<QueueRowData> previous_;
    std::vector<ListRow> rows_;
    int indexRevision_ = 0;
    // Texts built from sources the rows no longer hold.
    std::size_t textsBuiltBefore_ = 0;
};

}  // namespace korvanta::queue
