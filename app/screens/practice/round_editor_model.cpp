#include "round_editor_model.h"

#include "core/embedded_name.h"
#include "editor_requests.h"
#include "practice_format.h"
#include "practice_icons.h"
#include "practice_pills.h"

#include <QCoroTask>

#include <algorithm>

namespace korvanta::practice {

namespace {

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

}  // namespace

QVariant RoundSlotListModel::data(const QModelIndex& index, int role) const {
    const SlotRow* row = rowAt(index);
    if (!row) return {};
    switch (role) {
        case SlotIdRole:
            return row->slotId;
        case CardRole:
            return QVariant::fromValue(static_cast<QObject*>(row->card));
        default:
            return {};
    }
}

QHash<int, QByteArray> RoundSlotListModel::roleNames() const {
    return {{SlotIdRole, "slotId"}, {CardRole, "card"}};
}

void RoundSlotListModel::replace(std::vector<SlotRow> rows) {
    replaceRows(
        std::move(rows), [](const SlotRow& row) { return row.slotId; },
        [](const SlotRow& a, const SlotRow& b) { return a == b; });
}

RoundEditorModel::RoundEditorModel(QString roundId, RoundEditorInputs inputs, PracticeCommands& commands,
                                   Clock& clock, QObject* parent)
    : QObject(parent),
      roundId_(std::move(roundId)),
      inputs_(std::move(inputs)),
      commands_(commands),
      clock_(clock),
      slots_(this) {
    if (inputs_.rounds.changes)
        connect(inputs_.rounds.changes, &Notifier::changed, this, &RoundEditorModel::refreshRound);
    if (inputs_.library.changes)
        connect(inputs_.library.changes, &Notifier::changed, this, &RoundEditorModel::refreshSources);
    if (inputs_.playlists.changes)
        connect(inputs_.playlists.changes, &Notifier::changed, this, &RoundEditorModel::refreshSources);
    if (inputs_.roomId.changes) {
        connect(inputs_.roomId.changes, &Notifier::changed, this, [this] {
            Q_EMIT roomChanged();
            Q_EMIT canPlayChanged();
        });
    }
    sources_ = std::make_shared<const SourceIndex>(inputs_.library(), inputs_.playlists());
    refreshRound();
}

// A label typed just before the editor goes (another round opened) still
// reaches the server.
RoundEditorModel::~RoundEditorModel() {
    for (auto& [id, card] : cards_) card->dispose(false);
}

// The index is built once per library or playlists revision and shared by
// every card.
void RoundEditorModel::refreshSources() {
    sources_ = std::make_shared<const SourceIndex>(inputs_.library(), inputs_.playlists());
    for (auto& [id, card] : cards_) card->setSources(sources_);
}

void RoundEditorModel::refreshRound() {
    round_ = templateWithId(inputs_.rounds(), roundId_);
    std::map<std::string, SlotCardController*> kept;
    std::vector<SlotRow> rows;
    if (round_) {
        // The round's settings once for every card; each card keeps only its
        // own slot, so a round of n slots costs n slots, not n rounds.
        std::vector<protocol::RoundSlot> slots = std::move(round_->slots);
        const auto settings = std::make_shared<const protocol::RoundTemplate>(*round_);
        round_->slots = std::move(slots);
        int index = 0;
        for (const auto& s : round_->slots) {
            SlotCardController* card = nullptr;
            if (const auto it = cards_.find(s.id); it != cards_.end()) {
                card = it->second;
                cards_.erase(it);
                card->update(settings, s, index);
            } else if (!kept.count(s.id)) {
                card = new SlotCardController(settings, s, index, sources_, commands_, clock_, this);
                card->shareRemovals(removals_);
            } else {
                // The same id twice (bad input): one card serves both rows.
                card = kept[s.id];
            }
            kept[s.id] = card;
            rows.push_back({text(s.id), card});
            ++index;
        }
    }
    slots_.replace(std::move(rows));
    // Cards whose slot left: their pending label goes nowhere.
    for (auto& [id, card] : cards_) {
        card->dispose(true);
        card->deleteLater();
    }
    cards_ = std::move(kept);
    Q_EMIT roundChanged();
    Q_EMIT canPlayChanged();
}

SlotCardController* RoundEditorModel::card(const QString& slotId) const {
    const auto it = cards_.find(slotId.toStdString());
    return it == cards_.end() ? nullptr : it->second;
}

QString RoundEditorModel::name() const {
    return round_ ? text(round_->name) : QString();
}

QString RoundEditorModel::summary() const {
    return round_ ? text(roundSummary(*round_)) : QString();
}

int RoundEditorModel::slotCount() const {
    return round_ ? static_cast<int>(round_->slots.size()) : 0;
}

QString RoundEditorModel::totalText() const {
    const std::int64_t total = round_ ? totalRoundMs(*round_) : 0;
    return total == 0 ? QStringLiteral("-") : text(formatMss(total));
}

QString RoundEditorModel::breakPillText() const {
    return round_ ? text(roundBreakPill(*round_).text) : QString();
}

QString RoundEditorModel::breakPillIcon() const {
    return round_ ? icons::glyph(roundBreakPill(*round_).icon) : QString();
}

bool RoundEditorModel::breakPillCustomised() const {
    return round_ && roundBreakPill(*round_).emphasised;
}

QString RoundEditorModel::fadePillText() const {
    return round_ ? text(roundFadePill(*round_).text) : QString();
}

bool RoundEditorModel::fadePillCustomised() const {
    return round_ && roundFadePill(*round_).emphasised;
}

void RoundEditorModel::setBusy(bool busy) {
    if (busy == busy_) return;
    busy_ = busy;
    Q_EMIT busyChanged();
    Q_EMIT canPlayChanged();
}

void RoundEditorModel::rename(const QString& name) {
    titleDraft_.settled();
    const auto committed = committedName(name, this->name());
    if (!commands_.signedIn() || !round_ || !committed) return;
    RoundPatch patch;
    patch.name = *committed;
    sendReportingFailure(this, commands_, commands_.updateRound(roundId_, patch),
                         QStringLiteral("Rename failed: "));
}

void RoundEditorModel::addSlot(const QString& kind, const QString& id) {
    if (kind == QLatin1String("track") && !id.isEmpty()) {
        addSlotWith(protocol::RoundSlotSourceTrack{id.toStdString()});
    } else if (kind == QLatin1String("folder")) {
        addSlotWith(protocol::RoundSlotSourceFolder{
            id.isEmpty() ? std::nullopt : std::optional<std::string>(id.toStdString())});
    } else if (kind == QLatin1String("playlist") && !id.isEmpty()) {
        addSlotWith(protocol::RoundSlotSourcePlaylist{id.toStdString()});
    }
}

void RoundEditorModel::addSlotWith(protocol::RoundSlotSource source) {
    if (!commands_.signedIn() || busy_) return;
    const QString label = text(deriveSlotLabel(source, *sources_));
    runAddSlot(QPointer<RoundEditorModel>(this), label, std::move(source));
}

QCoro::Task<> RoundEditorModel::runAddSlot(QPointer<RoundEditorModel> self, QString label,
                                           protocol::RoundSlotSource source) {
    PracticeCommands& commands = self->commands_;
    self->setBusy(true);
    // Said whether or not the editor still stands.
    auto sending =
        sendReportingFailure<void>(QPointer<QObject>(self.data()), commands,
                                   commands.addSlot(self->roundId_, label, std::move(source), std::nullopt),
                                   QStringLiteral("Couldn't add slot: "));
    co_await std::move(sending);
    if (self) self->setBusy(false);
}

void RoundEditorModel::play() {
    const auto roomId = inputs_.roomId();
    if (!commands_.signedIn() || !roomId || !round_ || busy_) return;
    // The library and playlists as they stand now decide what can play;
    // the server checks again.
    const SourceIndex now(inputs_.library(), inputs_.playlists());
    QStringList lines;
    for (const auto& s : round_->slots) {
        if (!now.resolvable(s.source)) {
            lines.push_back(QStringLiteral("• ") + embeddedName(s.label) + QStringLiteral(": ") +
                            text(unresolvableReason(s.source)));
        }
    }
    if (!lines.isEmpty()) {
        Q_EMIT notConfigured(lines);
        return;
    }
    const auto slots = static_cast<std::int64_t>(round_->slots.size());
    runStart(QPointer<RoundEditorModel>(this), commands_, commands_.playRound(roundId_, *roomId),
             [](RoundEditorModel& self, bool on) { self.setBusy(on); },
             StartOutcome<RoundEditorModel, RoundMaterializeResult>{
                 [slots](const RoundMaterializeResult& result, RoundEditorModel*) {
                     // The server counts the breaks it appends too: a round
                     // that plays puts one song in the queue per slot.
                     const std::int64_t songs = std::clamp<std::int64_t>(slots, 0, result.appended);
                     return QStringLiteral("Round added — %1 %2 in your queue.")
                         .arg(songs)
                         .arg(songs == 1 ? QStringLiteral("song") : QStringLiteral("songs"));
                 },
                 QStringLiteral("Couldn't play round: "),
                 [](RoundEditorModel& self, const std::exception_ptr& failure) {
                     try {
                         std::rethrow_exception(failure);
                     } catch (const RoundNotConfiguredException& e) {
                         QStringList lines;
                         for (const auto& w : e.warnings) lines.push_back(QStringLiteral("• ") + text(w.describe()));
                         if (lines.isEmpty()) lines.push_back(QStringLiteral("Some dances have no playable song."));
                         Q_EMIT self.notConfigured(lines);
                         return true;
                     } catch (...) {
                         return false;
                     }
                 }});
}

}  // namespace korvanta::practice
