#include "heat_editor_model.h"

#include "editor_requests.h"

#include "practice_format.h"
#include "practice_icons.h"
#include "protocol/sort_key.h"

#include <QCoroTask>

#include <algorithm>
#include <cstdio>

namespace korvanta::practice {

namespace {

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

const protocol::RoundTemplate* findRound(const std::vector<protocol::RoundTemplate>& rounds,
                                         const std::string& id) {
    for (const auto& r : rounds)
        if (r.id == id) return &r;
    return nullptr;
}

std::string plural(std::int64_t n, const std::string& one, const std::string& many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

HeatMetrics heatMetrics(const protocol::HeatTemplate& heat,
                        const std::vector<protocol::RoundTemplate>& rounds) {
    HeatMetrics m;
    m.rounds = static_cast<int>(heat.rounds.size());
    for (const auto& ref : heat.rounds) {
        const auto* round = findRound(rounds, ref.roundTemplateId);
        if (!round) continue;
        const int slots = static_cast<int>(round->slots.size());
        m.totalSlots += slots;
        m.passes = std::max(m.passes, slots);
    }
    return m;
}

std::string heatAddedText(std::int64_t songs, std::int64_t appended,
                          const std::vector<HeatSlotWarning>& skipped) {
    // The server counts the breaks it appends too; the songs are the slots
    // that resolved.
    const std::int64_t shown = std::clamp<std::int64_t>(songs, 0, appended);
    std::string out = "Heat added — " + plural(shown, "song", "songs") + " interleaved into your queue.";
    if (skipped.empty()) return out;
    out += " " + plural(static_cast<std::int64_t>(skipped.size()), "slot", "slots") + " skipped: ";
    for (std::size_t i = 0; i < skipped.size(); ++i) out += (i ? "; " : "") + skipped[i].describe();
    return out + ".";
}

std::string heatEditorSummary(const protocol::HeatTemplate& heat, const HeatMetrics& metrics) {
    if (heat.rounds.empty()) return "Empty — drag rounds in to build a schedule.";
    return plural(metrics.rounds, "round", "rounds") + " · " +
           plural(metrics.totalSlots, "total slot", "total slots") + " · interleaves " +
           plural(metrics.passes, "pass", "passes");
}

std::string slotCountText(std::size_t slots) {
    if (slots == 0) return "Empty";
    return countNoun(static_cast<std::int64_t>(slots), "slot");
}

std::string heatFadePillText(const protocol::HeatRoundRef& ref) {
    if (!ref.fadeDurationMs) return {};
    return formatTenthSeconds(*ref.fadeDurationMs) + " fade";
}

std::string heatSpacerPillText(const protocol::HeatRoundRef& ref) {
    if (!ref.overridesBreaks()) return {};
    const auto& mode = ref.defaultBreakMode;
    const auto& ms = ref.defaultBreakMs;
    if (mode == protocol::SpacerMode::clap && ms && *ms != 0) return "Clap · " + formatMss(*ms);
    if (mode == protocol::SpacerMode::clap) return "Clap breaks";
    if (ms && *ms != 0) return formatMss(*ms) + " breaks";
    if (ms) return "No breaks";
    if (mode == protocol::SpacerMode::filler) return "Filler breaks";
    if (mode == protocol::SpacerMode::silent) return "Silent breaks";
    if (ref.defaultBreakFillerVolumePercent)
        return "Spacer " + std::to_string(*ref.defaultBreakFillerVolumePercent) + "%";
    return "Custom breaks";
}

QVariant HeatRefListModel::data(const QModelIndex& index, int role) const {
    const HeatRefRow* row = rowAt(index);
    if (!row) return {};
    switch (role) {
        case RefIdRole:
            return row->refId;
        case RoundIdRole:
            return row->roundId;
        case NumberRole:
            return row->number;
        case NameRole:
            return row->name;
        case RoundExistsRole:
            return row->roundExists;
        case SlotTextRole:
            return row->slotText;
        case FadePillRole:
            return row->fadePill;
        case SpacerPillRole:
            return row->spacerPill;
        case SpacerIconRole:
            return row->spacerIcon;
        case CustomisedRole:
            return !row->fadePill.isEmpty() || !row->spacerPill.isEmpty();
        default:
            return {};
    }
}

QHash<int, QByteArray> HeatRefListModel::roleNames() const {
    return {{RefIdRole, "refId"},
            {RoundIdRole, "roundId"},
            {NumberRole, "number"},
            {NameRole, "name"},
            {RoundExistsRole, "roundExists"},
            {SlotTextRole, "slotText"},
            {FadePillRole, "fadePill"},
            {SpacerPillRole, "spacerPill"},
            {SpacerIconRole, "spacerIcon"},
            {CustomisedRole, "customised"}};
}

void HeatRefListModel::replace(std::vector<HeatRefRow> rows) {
    replaceRows(
        std::move(rows), [](const HeatRefRow& row) { return row.refId; },
        [](const HeatRefRow& a, const HeatRefRow& b) { return a == b; });
}

QVariant RoundShelfModel::data(const QModelIndex& index, int role) const {
    const ShelfRow* row = rowAt(index);
    if (!row) return {};
    switch (role) {
        case RoundIdRole:
            return row->roundId;
        case NameRole:
            return row->name;
        case SlotTextRole:
            return row->slotText;
        default:
            return {};
    }
}

QHash<int, QByteArray> RoundShelfModel::roleNames() const {
    return {{RoundIdRole, "roundId"}, {NameRole, "name"}, {SlotTextRole, "slotText"}};
}

void RoundShelfModel::replace(std::vector<ShelfRow> rows) {
    replaceRows(
        std::move(rows), [](const ShelfRow& row) { return row.roundId; },
        [](const ShelfRow& a, const ShelfRow& b) { return a == b; });
}

HeatEditorModel::HeatEditorModel(QString heatId, HeatEditorInputs inputs, PracticeCommands& commands,
                                 Clock& clock, QObject* parent)
    : QObject(parent),
      heatId_(std::move(heatId)),
      inputs_(std::move(inputs)),
      commands_(commands),
      clock_(clock),
      refs_(this),
      shelf_(this) {
    if (inputs_.heats.changes)
        connect(inputs_.heats.changes, &Notifier::changed, this, &HeatEditorModel::refreshHeat);
    if (inputs_.rounds.changes) {
        connect(inputs_.rounds.changes, &Notifier::changed, this, [this] {
            refreshShelf();
            rebuildRows();
        });
    }
    if (inputs_.roomId.changes) {
        connect(inputs_.roomId.changes, &Notifier::changed, this, [this] {
            Q_EMIT roomChanged();
            Q_EMIT canPlayChanged();
        });
    }
    refreshShelf();
    refreshHeat();
}

void HeatEditorModel::refreshHeat() {
    heat_ = templateWithId(inputs_.heats(), heatId_);
    restorePushedOrder();
}

// A push, or a move the server refused: the rows follow the server again.
void HeatEditorModel::restorePushedOrder() {
    order_.clear();
    if (heat_) {
        for (const auto& ref : heat_->rounds) order_.push_back({ref.id, ref.position});
    }
    rebuildRows();
}

void HeatEditorModel::refreshShelf() {
    std::vector<ShelfRow> rows;
    for (const auto& r : inputs_.rounds())
        rows.push_back({text(r.id), text(r.name), text(slotCountText(r.slots.size()))});
    shelf_.replace(std::move(rows));
    Q_EMIT shelfChanged();
}

void HeatEditorModel::rebuildRows() {
    const auto rounds = inputs_.rounds();
    std::vector<HeatRefRow> rows;
    if (heat_) {
        int number = 0;
        for (const auto& entry : order_) {
            const auto ref =
                std::find_if(heat_->rounds.begin(), heat_->rounds.end(),
                             [&](const protocol::HeatRoundRef& r) { return r.id == entry.refId; });
            if (ref == heat_->rounds.end()) continue;
            HeatRefRow row;
            row.refId = text(ref->id);
            row.roundId = text(ref->roundTemplateId);
            row.number = ++number;
            const auto* round = findRound(rounds, ref->roundTemplateId);
            row.roundExists = round != nullptr;
            row.name = round ? text(round->name) : QStringLiteral("(round deleted)");
            if (round) row.slotText = text(slotCountText(round->slots.size()));
            row.fadePill = text(heatFadePillText(*ref));
            row.spacerPill = text(heatSpacerPillText(*ref));
            if (!row.spacerPill.isEmpty()) {
                row.spacerIcon = ref->defaultBreakMode == protocol::SpacerMode::clap ? icons::kRaisedHand
                                                                                     : icons::kPauseCircle;
            }
            rows.push_back(std::move(row));
        }
        metrics_ = heatMetrics(*heat_, rounds);
    } else {
        metrics_ = {};
    }
    refs_.replace(std::move(rows));
    Q_EMIT heatChanged();
    Q_EMIT canPlayChanged();
}

QString HeatEditorModel::name() const {
    return heat_ ? text(heat_->name) : QString();
}

QString HeatEditorModel::summary() const {
    return heat_ ? text(heatEditorSummary(*heat_, metrics_)) : QString();
}

void HeatEditorModel::setBusy(bool busy) {
    if (busy == busy_) return;
    busy_ = busy;
    Q_EMIT busyChanged();
    Q_EMIT canPlayChanged();
}

void HeatEditorModel::rename(const QString& name) {
    titleDraft_.settled();
    const auto committed = committedName(name, this->name());
    if (!commands_.signedIn() || !heat_ || !committed) return;
    runSimple(QPointer<HeatEditorModel>(this), commands_.renameHeat(heatId_, *committed),
              QStringLiteral("Rename failed: "), false);
}

void HeatEditorModel::addRound(const QString& roundId) {
    if (!commands_.signedIn() || !heat_ || roundId.isEmpty()) return;
    runSimple(QPointer<HeatEditorModel>(this), commands_.addHeatRound(heatId_, roundId),
              QStringLiteral("Couldn't add round: "), false);
}

void HeatEditorModel::removeRef(const QString& refId) {
    if (!commands_.signedIn() || !heat_ || !removals_.admit(refId.toStdString())) return;
    sendRemoval(commands_, removals_, refId, commands_.removeHeatRound(heatId_, refId),
                QStringLiteral("Remove failed: "));
}

// The rows take the new order at once and the next move computes from it,
// so two moves before the server answers land where the user put them.
void HeatEditorModel::moveRef(int from, int to) {
    const int count = static_cast<int>(order_.size());
    if (!commands_.signedIn() || !heat_ || from == to || from < 0 || to < 0 || from >= count || to >= count)
        return;
    std::vector<double> keys;
    for (const auto& e : order_) keys.push_back(e.position);
    const double position =
        protocol::movedSortKey(keys, static_cast<std::size_t>(from), static_cast<std::size_t>(to));
    Entry moved = order_[static_cast<std::size_t>(from)];
    moved.position = position;
    order_.erase(order_.begin() + from);
    order_.insert(order_.begin() + to, moved);
    rebuildRows();
    runSimple(QPointer<HeatEditorModel>(this), commands_.moveHeatRound(heatId_, text(moved.refId), position),
              QStringLiteral("Reorder failed: "), true);
}

QCoro::Task<> HeatEditorModel::runSimple(QPointer<HeatEditorModel> self, QCoro::Task<> call,
                                         QString failurePrefix, bool revertOrder) {
    const bool failed = co_await sendReportingFailure(QPointer<QObject>(self.data()), self->commands_,
                                                      std::move(call), std::move(failurePrefix));
    if (failed && revertOrder && self) self->restorePushedOrder();
}

void HeatEditorModel::holdShelfCard(const QString& roundId) {
    hold_ = clock_.singleShot(kLiftHoldMs, [this, roundId] { Q_EMIT shelfCardLifted(roundId); });
}

void HeatEditorModel::letGoShelfCard() {
    hold_.cancel();
}

void HeatEditorModel::play() {
    const auto roomId = inputs_.roomId();
    if (!commands_.signedIn() || !roomId || !heat_ || busy_) return;
    // The songs the heat holds as the user saw it when pressing play.
    const std::int64_t slots = heatMetrics(*heat_, inputs_.rounds()).totalSlots;
    runStart(QPointer<HeatEditorModel>(this), commands_, commands_.playHeat(heatId_, *roomId),
             [](HeatEditorModel& self, bool on) { self.setBusy(on); },
             StartOutcome<HeatEditorModel, HeatMaterializeResult>{
                 [slots](const HeatMaterializeResult& result, HeatEditorModel*) {
                     const auto songs = slots - static_cast<std::int64_t>(result.warnings.size());
                     return text(heatAddedText(songs, result.appended, result.warnings));
                 },
                 QStringLiteral("Couldn't play heat: "),
                 [](HeatEditorModel& self, const std::exception_ptr& failure) {
                     try {
                         std::rethrow_exception(failure);
                     } catch (const HeatEmptyException& e) {
                         QStringList lines;
                         for (const auto& w : e.warnings) lines.push_back(QStringLiteral("• ") + text(w.describe()));
                         Q_EMIT self.nothingToPlay(lines.isEmpty()
                                                       ? QStringLiteral("Add tracks to the referenced folders first.")
                                                       : lines.join(QLatin1Char('\n')));
                         return true;
                     } catch (...) {
                         return false;
                     }
                 }});
}

}  // namespace korvanta::practice
