#pragma once

// What the queue workspace shows around one panel's list: the summary bar's
// pills, the side panel's now/next cards and structure, and whether the side
// panel fits beside the list.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariantList>

namespace korvanta::queue {

class QueueCommands;
class QueueRowsController;

class QueueWorkspaceController final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Each queue panel owns its workspace")
    Q_PROPERTY(bool workspaceMode READ workspaceMode CONSTANT)
    // The width the view gives the list area; the side panel's follows.
    Q_PROPERTY(double availableWidth READ availableWidth WRITE setAvailableWidth NOTIFY sidePanelChanged)
    // 0 hides the side panel.
    Q_PROPERTY(int sidePanelWidth READ sidePanelWidth NOTIFY sidePanelChanged)
    // The summary bar's pills: {icon, text}.
    Q_PROPERTY(QVariantList metrics READ metrics NOTIFY summaryChanged)
    Q_PROPERTY(QString nowLabel READ nowLabel NOTIFY cardsChanged)
    Q_PROPERTY(bool nowHighlighted READ nowHighlighted NOTIFY cardsChanged)
    Q_PROPERTY(QString nowTitle READ nowTitle NOTIFY cardsChanged)
    Q_PROPERTY(QString nowSubtitle READ nowSubtitle NOTIFY cardsChanged)
    Q_PROPERTY(QString nextTitle READ nextTitle NOTIFY cardsChanged)
    Q_PROPERTY(QString nextSubtitle READ nextSubtitle NOTIFY cardsChanged)
    Q_PROPERTY(bool canJump READ canJump NOTIFY cardsChanged)
    // The structure: {icon, title, detail, active}, at most 12, then "+ n more".
    Q_PROPERTY(QVariantList groups READ groups NOTIFY structureChanged)
    Q_PROPERTY(QString moreText READ moreText NOTIFY structureChanged)

public:
    QueueWorkspaceController(QueueRowsController& rows, QueueCommands& commands, bool workspaceMode,
                             QObject* parent = nullptr);

    bool workspaceMode() const { return workspaceMode_; }
    double availableWidth() const { return availableWidth_; }
    void setAvailableWidth(double width);
    int sidePanelWidth() const { return sidePanelWidth_; }
    QVariantList metrics() const { return metrics_; }
    QString nowLabel() const { return cards_.nowLabel; }
    bool nowHighlighted() const { return cards_.nowHighlighted; }
    QString nowTitle() const { return cards_.nowTitle; }
    QString nowSubtitle() const { return cards_.nowSubtitle; }
    QString nextTitle() const { return cards_.nextTitle; }
    QString nextSubtitle() const { return cards_.nextSubtitle; }
    bool canJump() const { return cards_.canJump; }
    QVariantList groups() const { return groups_; }
    QString moreText() const { return moreText_; }

    // The side panel's "Break": the room's default break.
    Q_INVOKABLE void addBreak();

Q_SIGNALS:
    void sidePanelChanged();
    void summaryChanged();
    void cardsChanged();
    void structureChanged();

private:
    struct Cards {
        QString nowLabel;
        bool nowHighlighted = false;
        QString nowTitle;
        QString nowSubtitle;
        QString nextTitle;
        QString nextSubtitle;
        bool canJump = false;
        bool operator==(const Cards&) const = default;
    };

    void update();
    void updateSidePanel();

    QueueRowsController& rows_;
    QueueCommands& commands_;
    bool workspaceMode_;
    double availableWidth_ = 0;
    int sidePanelWidth_ = 0;
    QVariantList metrics_;
    Cards cards_;
    QVariantList groups_;
    QString moreText_;
};

}  // namespace korvanta::queue
