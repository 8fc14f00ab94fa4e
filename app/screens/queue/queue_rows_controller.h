#pragma once

// The rows of one queue panel and everything they are built from: the room it
// watches, the collapsed groups, the rows entering and leaving, the drop gaps
// and where the view has drawn each row. The other parts of the panel read
// the room and the groups from here and hear its per-concern signals.

#include "queue_drop.h"
#include "queue_groups.h"
#include "queue_id_tracker.h"
#include "queue_panel_inputs.h"
#include "queue_rows_model.h"
#include "ui/removal_guard.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QVariantList>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvanta {
class SnackBarController;
class TimerHandle;
}  // namespace korvanta

namespace korvanta::queue {

class QueueCommands;

class QueueRowsController final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Each queue panel owns its rows")
    Q_PROPERTY(korvanta::queue::QueueRowsModel* model READ model CONSTANT)
    Q_PROPERTY(bool hasRoom READ hasRoom NOTIFY queueChanged)
    Q_PROPERTY(bool queueEmpty READ queueEmpty NOTIFY queueChanged)
    Q_PROPERTY(int queueLength READ queueLength NOTIFY queueChanged)
    Q_PROPERTY(int activeIndex READ activeIndex NOTIFY queueChanged)
    Q_PROPERTY(bool reordering READ reordering NOTIFY reorderingChanged)
    Q_PROPERTY(QString httpBase READ httpBase NOTIFY httpBaseChanged)
    // The cover's shade and the glyph over it, whatever the theme's seed.
    Q_PROPERTY(QColor shade READ shade CONSTANT)
    Q_PROPERTY(QColor onShade READ onShade CONSTANT)

public:
    static constexpr std::int64_t kExitMs = 260;
    static constexpr std::int64_t kReturnMs = 5000;

    QueueRowsController(const QueuePanelInputs& inputs, QueueCommands& commands, Clock& clock,
                        SnackBarController* snackBars, QObject* parent = nullptr);
    ~QueueRowsController() override;

    QueueRowsModel* model() { return &model_; }
    bool hasRoom() const { return room() != nullptr; }
    bool queueEmpty() const { return queueLength() == 0; }
    int queueLength() const;
    int activeIndex() const;
    bool reordering() const { return reordering_; }
    QString httpBase() const { return httpBase_; }
    static QColor shade() { return QColor(Qt::black); }
    static QColor onShade() { return QColor(Qt::white); }

    // Row gestures.
    Q_INVOKABLE void removeItem(const QString& itemId);
    Q_INVOKABLE void playNext(const QString& itemId);
    Q_INVOKABLE void reroll(const QString& itemId);
    Q_INVOKABLE void rowEntered(const QString& itemId);
    // Reorder by drag: `to` is the row's index after the move.
    Q_INVOKABLE void reorderStarted();
    Q_INVOKABLE void reorderEnded();
    Q_INVOKABLE void moveItem(int from, int to);
    // The same by the list's rows (a folded group is one row there): a row
    // moved down lands after the group of the row it is dropped behind.
    Q_INVOKABLE void moveListRow(int from, int to);

    // Groups: kind is "round", "heat" or "social".
    Q_INVOKABLE void toggleGroup(const QString& kind, const QString& groupId);
    Q_INVOKABLE void reshuffleRound(const QString& roundId);
    Q_INVOKABLE void removeGroup(const QString& kind, const QString& groupId);

    // Where the built rows are, once per frame: {index, top, height} in the
    // same coordinates as listTop.
    Q_INVOKABLE void setRowGeometry(double listTop, const QVariantList& rows);
    // The same by queue index (rows not built are none); the same places
    // again change nothing.
    void setRowGeometry(double listTop, std::vector<std::optional<RowGeometry>> rows);

    // What the panel's other parts read.
    const protocol::Room* room() const { return room_.get(); }
    const CollapsedGroups& collapsed() const { return collapsed_; }
    const QueueIdTracker& tracker() const { return tracker_; }
    std::int64_t positionMs() const { return positionMs_; }
    std::optional<double> listTop() const { return listTop_; }
    // Geometry of the rows by queue index; rows not built are none.
    const std::vector<std::optional<RowGeometry>>& geometry() const { return geometry_; }

    // The drop part's: the gap a hover opens and the placeholders of a drop.
    void setDropHover(std::optional<std::int64_t> index, std::vector<DropHoverItem> items);
    void setPendingDrop(std::optional<PendingDrop> drop);

Q_SIGNALS:
    // Every room state.
    void queueChanged();
    // A room state that changed what the queue shows: its items, people,
    // defaults, active item or running social (after queueChanged). What is
    // built from those alone waits for this, not for every push.
    void shownChanged();
    // The room's active item changed.
    void activeItemChanged();
    void groupsChanged();
    void reorderingChanged();
    void geometryChanged();
    // The position moved on by a whole second.
    void positionChanged();
    void httpBaseChanged();
    // The pending drop's placeholders changed (a drop, or rows taking their place).
    void pendingDropChanged();

private:
    void onRoom();
    void onPosition();
    void rebuild();
    void rowExited(const std::string& itemId);
    void setReordering(bool reordering);

    QueuePanelInputs in_;
    QueueCommands& commands_;
    Clock& clock_;
    QPointer<SnackBarController> snackBars_;

    QueueRowsModel model_;
    std::shared_ptr<const protocol::Room> room_;
    // What the model's rows were last built from.
    std::shared_ptr<const protocol::Room> builtRoom_;
    QueueIdTracker tracker_;
    CollapsedGroups collapsed_;
    std::int64_t positionMs_ = 0;
    QString httpBase_;
    bool reordering_ = false;
    std::optional<std::string> lastActiveId_;
    // The queue's ids as the rows last saw them.
    std::vector<std::string> lastIds_;
    std::optional<std::int64_t> hoverIndex_;
    std::vector<DropHoverItem> hoverItems_;
    std::optional<double> listTop_;
    std::vector<std::optional<RowGeometry>> geometry_;
    std::map<std::string, std::unique_ptr<TimerHandle>> exitTimers_;
    std::map<std::string, std::unique_ptr<TimerHandle>> returnTimers_;
    RemovalGuard removals_;
};

// The group kind QML names ("round", "heat", "social"), and back.
std::optional<GroupKind> groupKindNamed(const QString& kind);
QString groupKindName(GroupKind kind);

}  // namespace korvanta::queue
