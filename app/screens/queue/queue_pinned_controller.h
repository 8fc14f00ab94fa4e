#pragma once

// The sticky header of the group whose rows pass under one queue panel's
// top edge: which group, how far it is pushed up, and what it says and
// offers.

#include "queue_pinned.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <optional>

namespace korvanta::queue {

class QueueDropController;
class QueueRowsController;

class QueuePinnedController final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Each queue panel owns its pinned header")
    Q_PROPERTY(bool shown READ shown NOTIFY contentChanged)
    // Which group: "round", "heat" or "social", and its id.
    Q_PROPERTY(QString kind READ kind NOTIFY contentChanged)
    Q_PROPERTY(QString groupId READ groupId NOTIFY contentChanged)
    // 0 or negative: how far the next group's rows push the header up.
    Q_PROPERTY(double offset READ offset NOTIFY offsetChanged)
    Q_PROPERTY(double height READ height CONSTANT)
    Q_PROPERTY(QString icon READ icon NOTIFY contentChanged)
    Q_PROPERTY(QString title READ title NOTIFY contentChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY contentChanged)
    // 0..1 of the group played, -1 without progress.
    Q_PROPERTY(double progress READ progress NOTIFY contentChanged)
    Q_PROPERTY(QString collapseTooltip READ collapseTooltip NOTIFY contentChanged)
    // {action (its id), name, icon, tooltip} per button, in their order.
    Q_PROPERTY(QVariantList actions READ actions NOTIFY contentChanged)

public:
    QueuePinnedController(QueueRowsController& rows, QueueDropController& drop, QObject* parent = nullptr);

    bool shown() const { return pinned_.has_value(); }
    QString kind() const;
    QString groupId() const;
    double offset() const { return pinned_ ? pinned_->offset : 0; }
    static double height() { return kPinnedHeaderHeight; }
    QString icon() const { return icon_; }
    QString title() const { return title_; }
    QString subtitle() const { return subtitle_; }
    double progress() const { return progress_; }
    QString collapseTooltip() const { return collapseTooltip_; }
    QVariantList actions() const { return actions_; }

    Q_INVOKABLE void toggle();
    // One of the header's actions by its id; the settings of a round and
    // the options of a social ask the view to open their sheet.
    Q_INVOKABLE void runAction(int action);

Q_SIGNALS:
    void contentChanged();
    void offsetChanged();
    void groupSettingsRequested(const QString& kind, const QString& groupId);

private:
    void recompute();
    void refreshContent(bool groupChanged);

    QueueRowsController& rows_;
    QueueDropController& drop_;
    std::optional<PinnedGroup> pinned_;
    QString icon_;
    QString title_;
    QString subtitle_;
    double progress_ = -1;
    QString collapseTooltip_;
    QVariantList actions_;
};

}  // namespace korvanta::queue
