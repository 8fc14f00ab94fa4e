#pragma once

// The editor of one round, by its id: the name and summary, the slot list
// (one card per slot, owned here so a recycled delegate loses nothing), the
// two default pills, adding a slot and playing the round in the joined
// room. The round shown is always the one the server last pushed; busy is
// the editor's own and survives pushes.

#include "core/watched.h"
#include "platform/clock.h"
#include "practice_commands.h"
#include "practice_sources.h"
#include "slot_card_controller.h"
#include "ui/keyed_list_model.h"
#include "ui/title_draft.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace korvanta::practice {

struct SlotRow {
    QString slotId;
    SlotCardController* card = nullptr;
    bool operator==(const SlotRow&) const = default;
};

// The slots in the server's order; each row hands its card to the delegate.
class RoundSlotListModel : public KeyedListModel<SlotRow> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the round editor's model")
public:
    enum Role { SlotIdRole = Qt::UserRole + 1, CardRole };
    using KeyedListModel::KeyedListModel;

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    void replace(std::vector<SlotRow> rows);
};

struct RoundEditorInputs {
    Watched<std::vector<protocol::RoundTemplate>> rounds;
    Watched<SourceIndex::LibraryPtr> library;
    Watched<SourceIndex::PlaylistsPtr> playlists;
    // The joined room's id; absent outside a room.
    Watched<std::optional<QString>> roomId;
};

class RoundEditorModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the view-model factory")
    Q_PROPERTY(QString roundId READ roundId CONSTANT)
    Q_PROPERTY(bool exists READ exists NOTIFY roundChanged)
    Q_PROPERTY(QString name READ name NOTIFY roundChanged)
    Q_PROPERTY(QString summary READ summary NOTIFY roundChanged)
    Q_PROPERTY(int slotCount READ slotCount NOTIFY roundChanged)
    Q_PROPERTY(QString totalText READ totalText NOTIFY roundChanged)
    Q_PROPERTY(QString breakPillText READ breakPillText NOTIFY roundChanged)
    Q_PROPERTY(QString breakPillIcon READ breakPillIcon NOTIFY roundChanged)
    Q_PROPERTY(bool breakPillCustomised READ breakPillCustomised NOTIFY roundChanged)
    Q_PROPERTY(QString fadePillText READ fadePillText NOTIFY roundChanged)
    Q_PROPERTY(bool fadePillCustomised READ fadePillCustomised NOTIFY roundChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool inRoom READ inRoom NOTIFY roomChanged)
    Q_PROPERTY(bool canPlay READ canPlay NOTIFY canPlayChanged)
    Q_PROPERTY(RoundSlotListModel* slots READ slotList CONSTANT)

public:
    RoundEditorModel(QString roundId, RoundEditorInputs inputs, PracticeCommands& commands, Clock& clock,
                     QObject* parent = nullptr);
    ~RoundEditorModel() override;

    QString roundId() const { return roundId_; }
    bool exists() const { return round_.has_value(); }
    const std::optional<protocol::RoundTemplate>& round() const { return round_; }
    QString name() const;
    QString summary() const;
    int slotCount() const;
    QString totalText() const;
    QString breakPillText() const;
    QString breakPillIcon() const;
    bool breakPillCustomised() const;
    QString fadePillText() const;
    bool fadePillCustomised() const;
    bool busy() const { return busy_; }
    bool inRoom() const { return inputs_.roomId().has_value(); }
    bool canPlay() const { return inRoom() && slotCount() > 0 && !busy_; }
    RoundSlotListModel* slotList() { return &slots_; }
    const std::shared_ptr<const SourceIndex>& sources() const { return sources_; }

    Q_INVOKABLE SlotCardController* card(const QString& slotId) const;

    // The title's committed edit (already trimmed, non-empty, changed).
    Q_INVOKABLE void rename(const QString& name);
    // The title as it is being typed in place; empty once it is committed
    // or cancelled. What is still typed when the editor goes is `keeper`'s.
    Q_INVOKABLE void typeTitle(const QString& text) { titleDraft_.typed(text); }
    void keepTitleDraftWith(TitleDraft::Keeper keeper) { titleDraft_.setKeeper(std::move(keeper)); }
    // A source picked for a new slot: kind "track", "folder" (empty id: the
    // whole library) or "playlist".
    Q_INVOKABLE void addSlot(const QString& kind, const QString& id);
    void addSlotWith(protocol::RoundSlotSource source);
    Q_INVOKABLE void play();

Q_SIGNALS:
    void roundChanged();
    void busyChanged();
    void roomChanged();
    void canPlayChanged();
    // Some slots cannot play: one line each (or the server's one line).
    void notConfigured(const QStringList& lines);

private:
    void refreshRound();
    void refreshSources();
    void setBusy(bool busy);

    static QCoro::Task<> runAddSlot(QPointer<RoundEditorModel> self, QString label,
                                    protocol::RoundSlotSource source);

    QString roundId_;
    RoundEditorInputs inputs_;
    PracticeCommands& commands_;
    Clock& clock_;
    RemovalGuard removals_;
    std::optional<protocol::RoundTemplate> round_;
    std::shared_ptr<const SourceIndex> sources_;
    RoundSlotListModel slots_;
    std::map<std::string, SlotCardController*> cards_;
    bool busy_ = false;
    TitleDraft titleDraft_;
};

}  // namespace korvanta::practice
