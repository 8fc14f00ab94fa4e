#pragma once

// The queue list's rows. Each room is applied as a diff by item id (rows are
// inserted, removed and moved one by one, and only the roles that changed
// report dataChanged), never as a reset: a reset would rebuild every delegate
// and lose the running enter and exit animations and the scroll position.

#include "queue_dialogs.h"
#include "queue_groups.h"

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QString>
#include <QVariantMap>

#include <optional>
#include <string>
#include <vector>

namespace korvanta::queue {

class QueueIdTracker;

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
    QString sourceDotColor;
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

std::vector<QueueRowData> buildQueueRows(const QueueRowsInput& input);
QVariantMap frameToMap(const FrameSpec& frame);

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
    };
    Q_ENUM(Role)

    explicit QueueRowsModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void update(std::vector<QueueRowData> next);
    const std::vector<QueueRowData>& rows() const { return rows_; }
    Q_INVOKABLE int indexOfId(const QString& id) const;

private:
    static QVariant roleValue(const QueueRowData& row, int role);

    std::vector<QueueRowData> rows_;
};

}  // namespace korvanta::queue
