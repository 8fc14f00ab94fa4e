#pragma once

// The editor of one heat, by its id: the name and counts, the shelf of
// round templates to add from, the ordered reference rows with their
// override pills, and playing the heat in the joined room. The heat shown is
// the one the server last pushed, except for moves made since: those show
// at once and the next move builds on them, until the next push.

#include "core/watched.h"
#include "platform/clock.h"
#include "practice_commands.h"
#include "ui/keyed_list_model.h"
#include "ui/removal_guard.h"
#include "ui/title_draft.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

namespace korvanta::practice {

struct HeatMetrics {
    int rounds = 0;
    // Slots of the rounds that still exist; a round given twice counts twice.
    int totalSlots = 0;
    // The most slots any existing round has.
    int passes = 0;
    bool operator==(const HeatMetrics&) const = default;
};

HeatMetrics heatMetrics(const protocol::HeatTemplate& heat,
                        const std::vector<protocol::RoundTemplate>& rounds);
// The success line of a heat put into the room: its songs (the slots that
// resolved; the server's count also holds breaks) and each skipped slot.
std::string heatAddedText(std::int64_t songs, std::int64_t appended,
                          const std::vector<HeatSlotWarning>& skipped);
// The line under the heat's name.
std::string heatEditorSummary(const protocol::HeatTemplate& heat, const HeatMetrics& metrics);
// "Empty", "1 slot", "<n> slots".
std::string slotCountText(std::size_t slots);
// "2.5 s fade"; empty without a fade of the reference's own.
std::string heatFadePillText(const protocol::HeatRoundRef& ref);
// What the reference's own break values amount to; empty without any.
std::string heatSpacerPillText(const protocol::HeatRoundRef& ref);

struct HeatRefRow {
    QString refId;
    QString roundId;
    int number = 0;  // from 1
    QString name;
    bool roundExists = false;
    QString slotText;
    QString fadePill;
    QString spacerPill;
    QString spacerIcon;
    bool operator==(const HeatRefRow&) const = default;
};

class HeatRefListModel : public KeyedListModel<HeatRefRow> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the heat editor's model")
public:
    enum Role {
        RefIdRole = Qt::UserRole + 1,
        RoundIdRole,
        NumberRole,
        NameRole,
        RoundExistsRole,
        SlotTextRole,
        FadePillRole,
        SpacerPillRole,
        SpacerIconRole,
        CustomisedRole
    };
    using KeyedListModel::KeyedListModel;

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    void replace(std::vector<HeatRefRow> rows);
};

struct ShelfRow {
    QString roundId;
    QString name;
    QString slotText;
    bool operator==(const ShelfRow&) const = default;
};

class RoundShelfModel : public KeyedListModel<ShelfRow> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the heat editor's model")
public:
    enum Role { RoundIdRole = Qt::UserRole + 1, NameRole, SlotTextRole };
    using KeyedListModel::KeyedListModel;

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    void replace(std::vector<ShelfRow> rows);
};

struct HeatEditorInputs {
    Watched<std::vector<protocol::HeatTemplate>> heats;
    Watched<std::vector<protocol::RoundTemplate>> rounds;
    // The joined room's id; absent outside a room.
    Watched<std::optional<QString>> roomId;
};

class HeatEditorModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the view-model factory")
    Q_PROPERTY(QString heatId READ heatId CONSTANT)
    Q_PROPERTY(bool exists READ exists NOTIFY heatChanged)
    Q_PROPERTY(QString name READ name NOTIFY heatChanged)
    Q_PROPERTY(QString summary READ summary NOTIFY heatChanged)
    Q_PROPERTY(int roundCount READ roundCount NOTIFY heatChanged)
    Q_PROPERTY(int totalSlots READ totalSlots NOTIFY heatChanged)
    Q_PROPERTY(int passes READ passes NOTIFY heatChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool inRoom READ inRoom NOTIFY roomChanged)
    Q_PROPERTY(bool canPlay READ canPlay NOTIFY canPlayChanged)
    Q_PROPERTY(HeatRefListModel* refs READ refs CONSTANT)
    Q_PROPERTY(RoundShelfModel* shelf READ shelf CONSTANT)
    Q_PROPERTY(int roundTemplateCount READ roundTemplateCount NOTIFY shelfChanged)

public:
    static constexpr std::int64_t kLiftHoldMs = 500;

    HeatEditorModel(QString heatId, HeatEditorInputs inputs, PracticeCommands& commands, Clock& clock,
                    QObject* parent = nullptr);

    QString heatId() const { return heatId_; }
    bool exists() const { return heat_.has_value(); }
    QString name() const;
    QString summary() const;
    HeatMetrics metrics() const { return metrics_; }
    int roundCount() const { return metrics_.rounds; }
    int totalSlots() const { return metrics_.totalSlots; }
    int passes() const { return metrics_.passes; }
    bool busy() const { return busy_; }
    bool inRoom() const { return inputs_.roomId().has_value(); }
    bool canPlay() const { return inRoom() && metrics_.rounds > 0 && !busy_; }
    HeatRefListModel* refs() { return &refs_; }
    RoundShelfModel* shelf() { return &shelf_; }
    int roundTemplateCount() const { return shelf_.rowCount(); }

    // The title's committed edit.
    Q_INVOKABLE void rename(const QString& name);
    // The title as it is being typed in place; empty once it is committed
    // or cancelled. What is still typed when the editor goes is `keeper`'s.
    Q_INVOKABLE void typeTitle(const QString& text) { titleDraft_.typed(text); }
    void keepTitleDraftWith(TitleDraft::Keeper keeper) { titleDraft_.setKeeper(std::move(keeper)); }
    // From a shelf tap or a drop; the same round may come any number of times.
    Q_INVOKABLE void addRound(const QString& roundId);
    Q_INVOKABLE void removeRef(const QString& refId);
    // A row dragged from `from` to `to`, its index once moved.
    Q_INVOKABLE void moveRef(int from, int to);
    Q_INVOKABLE void play();
    // A shelf card pressed: held long enough, it is lifted to be dragged.
    // Let go or moved off before that, the hold ends.
    Q_INVOKABLE void holdShelfCard(const QString& roundId);
    Q_INVOKABLE void letGoShelfCard();

Q_SIGNALS:
    void heatChanged();
    void shelfChanged();
    void busyChanged();
    void roomChanged();
    void canPlayChanged();
    // The server found nothing to play: the dialog's lines.
    void nothingToPlay(const QString& text);
    void shelfCardLifted(const QString& roundId);

private:
    struct Entry {
        std::string refId;
        double position = 0.0;
    };

    void refreshHeat();
    void refreshShelf();
    void rebuildRows();
    void restorePushedOrder();
    void setBusy(bool busy);

    static QCoro::Task<> runSimple(QPointer<HeatEditorModel> self, QCoro::Task<> call, QString failurePrefix,
                                   bool revertOrder);

    QString heatId_;
    HeatEditorInputs inputs_;
    PracticeCommands& commands_;
    Clock& clock_;
    RemovalGuard removals_;
    TimerHandle hold_;
    std::optional<protocol::HeatTemplate> heat_;
    // The references in the order the rows show.
    std::vector<Entry> order_;
    HeatMetrics metrics_;
    HeatRefListModel refs_;
    RoundShelfModel shelf_;
    bool busy_ = false;
    TitleDraft titleDraft_;
};

}  // namespace korvanta::practice
