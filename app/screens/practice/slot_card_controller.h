#pragma once

// One slot of the round editor: its label while the user types, its source
// chip, and its length, break and tempo pills. It belongs to the editor's
// model, keyed by the slot's id, so a card the list recycles loses nothing.
//
// The label field's text is the view's: the card tells it when a pushed
// label replaces it (labelReplaced) and never binds it, so a push cannot
// overwrite what the user is typing. Label edits go out 500 ms after the
// last keystroke, exactly as typed.
//
// The card keeps its own length and break so the settings dialog can move
// them live; a push replaces each only when the server's value changed. A
// failed setting or label puts the field back to the slot as last pushed,
// unless a later request for the same field is still on its way. Every
// refusal is said, also after the card has gone.

#include "platform/clock.h"
#include "practice_commands.h"
#include "practice_pills.h"
#include "practice_sources.h"
#include "ui/removal_guard.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace korvanta::practice {

class SlotCardController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the round editor's model")
    Q_PROPERTY(QString slotId READ slotId CONSTANT)
    Q_PROPERTY(int number READ number NOTIFY changed)
    // What the label field starts with when a delegate is made for the card.
    Q_PROPERTY(QString fieldText READ fieldText NOTIFY labelReplaced)
    Q_PROPERTY(bool resolvable READ resolvable NOTIFY changed)
    Q_PROPERTY(QString problem READ problem NOTIFY changed)
    Q_PROPERTY(QString sourceIcon READ sourceIcon NOTIFY changed)
    Q_PROPERTY(QString sourceTitle READ sourceTitle NOTIFY changed)
    Q_PROPERTY(QString sourceSubtitle READ sourceSubtitle NOTIFY changed)
    Q_PROPERTY(QString musicText READ musicText NOTIFY changed)
    Q_PROPERTY(QString musicIcon READ musicIcon NOTIFY changed)
    Q_PROPERTY(bool musicEmphasised READ musicEmphasised NOTIFY changed)
    Q_PROPERTY(QString breakText READ breakText NOTIFY changed)
    Q_PROPERTY(bool breakEmphasised READ breakEmphasised NOTIFY changed)
    Q_PROPERTY(QString tempoText READ tempoText NOTIFY changed)
    Q_PROPERTY(bool tempoEmphasised READ tempoEmphasised NOTIFY changed)

public:
    static constexpr std::int64_t kLabelDebounceMs = 500;

    // `round` is the round's own settings without its slots, shared by every
    // card of one push: a card costs its slot, never a copy of the round.
    SlotCardController(std::shared_ptr<const protocol::RoundTemplate> round, protocol::RoundSlot slot,
                       int index, std::shared_ptr<const SourceIndex> sources, PracticeCommands& commands,
                       Clock& clock, QObject* parent = nullptr);
    ~SlotCardController() override;

    // A push: the round's settings, this card's slot in it and its place.
    void update(std::shared_ptr<const protocol::RoundTemplate> round, protocol::RoundSlot slot, int index);
    // The library or the playlists changed.
    void setSources(std::shared_ptr<const SourceIndex> sources);
    // Before the owner deletes the card: a label typed in the last 500 ms
    // is sent at once, unless the slot itself is gone.
    void dispose(bool slotRemoved);

    // The round's settings (its slots left out).
    const protocol::RoundTemplate& round() const { return *round_; }
    const protocol::RoundSlot& slot() const { return slot_; }
    std::optional<std::int64_t> localDurationMs() const { return localDurationMs_; }
    std::int64_t localBreakMs() const { return localBreakMs_; }
    bool labelDirty() const { return labelDirty_; }
    PracticeCommands& commands() const { return commands_; }

    QString slotId() const { return QString::fromStdString(slot_.id); }
    int number() const { return index_ + 1; }
    QString fieldText() const { return fieldText_; }
    bool resolvable() const;
    QString problem() const;
    QString sourceIcon() const;
    QString sourceTitle() const;
    QString sourceSubtitle() const;
    QString musicText() const;
    QString musicIcon() const;
    bool musicEmphasised() const;
    QString breakText() const;
    bool breakEmphasised() const;
    QString tempoText() const;
    bool tempoEmphasised() const;

    // The label field: tapped, typed into, Enter, the edit completed.
    Q_INVOKABLE void labelTapped();
    Q_INVOKABLE void labelEdited(const QString& text);
    Q_INVOKABLE void labelSubmitted();
    Q_INVOKABLE void labelEditingFinished();
    Q_INVOKABLE void remove();
    // One press, one act across the round's cards: the card that slides up
    // as one goes takes no press of the same double click.
    void shareRemovals(RemovalGuard& removals) { removals_ = &removals; }
    // A source chosen in the picker: kind "track", "folder" (an empty id
    // for the whole library) or "playlist".
    Q_INVOKABLE void chooseSource(const QString& kind, const QString& id);
    void changeSource(protocol::RoundSlotSource source);

    // The settings dialog moves the card's own length and break.
    void setLocal(std::optional<std::int64_t> durationMs, std::int64_t breakMs);
    // A setting the dialog sends; the card tracks which fields are on their
    // way so a failure reverts only what nothing newer has replaced. Answers
    // the request's ticket (0: nothing sent), which settingSettled names.
    std::uint64_t sendSetting(const RoundSlotPatch& patch);

Q_SIGNALS:
    void changed();
    // A setting sent through the card was taken or refused (after the card
    // put its own fields back).
    void settingSettled(quint64 ticket, bool refused);
    // The label field is to show this text (a push replaced a clean field).
    void labelReplaced(const QString& text);

private:
    void sendLabel();
    void restoreLabel();
    static QCoro::Task<> runLabel(QPointer<SlotCardController> self, PracticeCommands& commands,
                                  QString roundId, QString slotId, QString label, std::uint64_t ticket);
    static QCoro::Task<> runUpdate(QPointer<SlotCardController> self, QString roundId, QString slotId,
                                   RoundSlotPatch patch, std::uint64_t ticket, std::uint64_t durationTicket,
                                   std::uint64_t breakTicket);

    std::shared_ptr<const protocol::RoundTemplate> round_;
    protocol::RoundSlot slot_;
    int index_ = 0;
    std::shared_ptr<const SourceIndex> sources_;
    PracticeCommands& commands_;
    Clock& clock_;
    // The round's cards share their editor's guard; a card on its own has its own.
    RemovalGuard ownRemovals_;
    RemovalGuard* removals_ = &ownRemovals_;

    QString fieldText_;
    QString lastLabel_;
    bool labelDirty_ = false;
    // The newest label sent, so only its refusal puts the field back.
    std::uint64_t labelTicket_ = 0;
    bool labelRefused_ = false;
    TimerHandle labelTimer_;

    std::optional<std::int64_t> localDurationMs_;
    std::int64_t localBreakMs_ = 0;
    // The newest request touching each local field; 0: none sent.
    std::uint64_t durationTicket_ = 0;
    std::uint64_t breakTicket_ = 0;
    std::uint64_t nextTicket_ = 0;
};

}  // namespace korvanta::practice
