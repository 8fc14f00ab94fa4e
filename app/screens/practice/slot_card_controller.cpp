#include "slot_card_controller.h"

#include "editor_requests.h"
#include "practice_icons.h"

#include <QCoroTask>

namespace korvanta::practice {

namespace {

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

}  // namespace

SlotCardController::SlotCardController(std::shared_ptr<const protocol::RoundTemplate> round,
                                       protocol::RoundSlot slot, int index,
                                       std::shared_ptr<const SourceIndex> sources, PracticeCommands& commands,
                                       Clock& clock, QObject* parent)
    : QObject(parent),
      round_(round ? std::move(round) : std::make_shared<const protocol::RoundTemplate>()),
      slot_(std::move(slot)),
      index_(index),
      sources_(sources ? std::move(sources) : std::make_shared<const SourceIndex>()),
      commands_(commands),
      clock_(clock) {
    fieldText_ = text(slot_.label);
    lastLabel_ = fieldText_;
    localDurationMs_ = slot_.durationMs;
    localBreakMs_ = slot_.breakAfterMs;
}

SlotCardController::~SlotCardController() = default;

void SlotCardController::update(std::shared_ptr<const protocol::RoundTemplate> round,
                                protocol::RoundSlot slot, int index) {
    const bool labelChanged = slot.label != slot_.label;
    // Local values set by the dialog stay until the server's own value moves.
    if (slot.durationMs != slot_.durationMs) localDurationMs_ = slot.durationMs;
    if (slot.breakAfterMs != slot_.breakAfterMs) localBreakMs_ = slot.breakAfterMs;
    if (round) round_ = std::move(round);
    slot_ = std::move(slot);
    index_ = index;
    if (labelChanged && !labelDirty_) {
        fieldText_ = text(slot_.label);
        Q_EMIT labelReplaced(fieldText_);
    }
    Q_EMIT changed();
}

void SlotCardController::setSources(std::shared_ptr<const SourceIndex> sources) {
    sources_ = sources ? std::move(sources) : std::make_shared<const SourceIndex>();
    Q_EMIT changed();
}

void SlotCardController::dispose(bool slotRemoved) {
    if (!labelTimer_.active()) return;
    labelTimer_.cancel();
    if (!slotRemoved) sendLabel();
}

bool SlotCardController::resolvable() const {
    return sources_->resolvable(slot_.source);
}

QString SlotCardController::problem() const {
    return resolvable() ? QString() : text(unresolvableReason(slot_.source));
}

QString SlotCardController::sourceIcon() const {
    return icons::glyph(describeSource(slot_.source, *sources_).icon);
}

QString SlotCardController::sourceTitle() const {
    return text(describeSource(slot_.source, *sources_).title);
}

QString SlotCardController::sourceSubtitle() const {
    return text(describeSource(slot_.source, *sources_).subtitle);
}

QString SlotCardController::musicText() const {
    return text(slotMusicPill(slot_, localDurationMs_, *round_).text);
}

QString SlotCardController::musicIcon() const {
    return icons::glyph(slotMusicPill(slot_, localDurationMs_, *round_).icon);
}

bool SlotCardController::musicEmphasised() const {
    return slotMusicPill(slot_, localDurationMs_, *round_).emphasised;
}

QString SlotCardController::breakText() const {
    return text(slotBreakPill(localBreakMs_, *round_).text);
}

bool SlotCardController::breakEmphasised() const {
    return slotBreakPill(localBreakMs_, *round_).emphasised;
}

QString SlotCardController::tempoText() const {
    return text(slotTempoPill(slot_).text);
}

bool SlotCardController::tempoEmphasised() const {
    return slotTempoPill(slot_).emphasised;
}

void SlotCardController::labelTapped() {
    labelDirty_ = true;
}

void SlotCardController::labelEdited(const QString& typed) {
    labelDirty_ = true;
    labelRefused_ = false;
    lastLabel_ = typed;
    fieldText_ = typed;
    labelTimer_ = clock_.singleShot(kLabelDebounceMs, [this] { sendLabel(); });
}

void SlotCardController::labelSubmitted() {
    labelEditingFinished();
}

void SlotCardController::labelEditingFinished() {
    labelDirty_ = false;
    if (labelRefused_ && !labelTimer_.active()) restoreLabel();
}

void SlotCardController::sendLabel() {
    // Signed out, the edit has nowhere to go; the field keeps it.
    if (!commands_.signedIn()) return;
    runLabel(QPointer<SlotCardController>(this), commands_, text(round_->id), text(slot_.id), lastLabel_,
             ++labelTicket_);
}

QCoro::Task<> SlotCardController::runLabel(QPointer<SlotCardController> self, PracticeCommands& commands,
                                           QString roundId, QString slotId, QString label,
                                           std::uint64_t ticket) {
    RoundSlotPatch patch;
    patch.label = label;
    auto answering = answerOf(commands.updateSlot(roundId, slotId, patch), errorSnacksOf(commands),
                              [](const std::exception_ptr& failure) {
                                  return QStringLiteral("Rename failed: ") + failureText(failure);
                              });
    if (!(co_await std::move(answering)).failure) co_return;
    // The field goes back to the label the server holds, unless the user
    // is typing again or a newer label is on its way.
    if (!self || self->labelTicket_ != ticket) co_return;
    if (self->labelDirty_) {
        self->labelRefused_ = true;  // put back once the user leaves the field
        co_return;
    }
    self->restoreLabel();
}

void SlotCardController::restoreLabel() {
    labelRefused_ = false;
    fieldText_ = text(slot_.label);
    lastLabel_ = fieldText_;
    Q_EMIT labelReplaced(fieldText_);
}

void SlotCardController::remove() {
    if (!commands_.signedIn() || !removals_->admit(slot_.id)) return;
    sendRemoval(commands_, *removals_, text(slot_.id), commands_.removeSlot(text(round_->id), text(slot_.id)),
                QStringLiteral("Remove failed: "));
}

void SlotCardController::chooseSource(const QString& kind, const QString& id) {
    if (kind == QLatin1String("track") && !id.isEmpty()) {
        changeSource(protocol::RoundSlotSourceTrack{id.toStdString()});
    } else if (kind == QLatin1String("folder")) {
        changeSource(protocol::RoundSlotSourceFolder{
            id.isEmpty() ? std::nullopt : std::optional<std::string>(id.toStdString())});
    } else if (kind == QLatin1String("playlist") && !id.isEmpty()) {
        changeSource(protocol::RoundSlotSourcePlaylist{id.toStdString()});
    }
}

void SlotCardController::changeSource(protocol::RoundSlotSource source) {
    RoundSlotPatch patch;
    patch.source = std::move(source);
    sendSetting(patch);
}

void SlotCardController::setLocal(std::optional<std::int64_t> durationMs, std::int64_t breakMs) {
    localDurationMs_ = durationMs;
    localBreakMs_ = breakMs;
    Q_EMIT changed();
}

std::uint64_t SlotCardController::sendSetting(const RoundSlotPatch& patch) {
    if (!commands_.signedIn()) return 0;
    const bool touchesDuration = patch.durationMs.has_value() || patch.clearDuration;
    const bool touchesBreak = patch.breakAfterMs.has_value();
    const std::uint64_t ticket = ++nextTicket_;
    if (touchesDuration) durationTicket_ = ticket;
    if (touchesBreak) breakTicket_ = ticket;
    runUpdate(QPointer<SlotCardController>(this), text(round_->id), text(slot_.id), patch, ticket,
              touchesDuration ? ticket : 0, touchesBreak ? ticket : 0);
    return ticket;
}

QCoro::Task<> SlotCardController::runUpdate(QPointer<SlotCardController> self, QString roundId,
                                            QString slotId, RoundSlotPatch patch, std::uint64_t ticket,
                                            std::uint64_t durationTicket, std::uint64_t breakTicket) {
    PracticeCommands& commands = self->commands_;
    auto answering = answerOf(commands.updateSlot(roundId, slotId, patch), errorSnacksOf(commands),
                              [](const std::exception_ptr& failure) {
                                  return QStringLiteral("Update failed: ") + failureText(failure);
                              });
    if (!(co_await std::move(answering)).failure) {
        if (self) Q_EMIT self->settingSettled(ticket, false);
        co_return;
    }
    if (!self) co_return;
    // Back to what the server holds, unless something newer is on its way
    // for that field.
    bool reverted = false;
    if (durationTicket != 0 && self->durationTicket_ == durationTicket) {
        self->localDurationMs_ = self->slot_.durationMs;
        reverted = true;
    }
    if (breakTicket != 0 && self->breakTicket_ == breakTicket) {
        self->localBreakMs_ = self->slot_.breakAfterMs;
        reverted = true;
    }
    if (reverted) Q_EMIT self->changed();
    Q_EMIT self->settingSettled(ticket, true);
}

}  // namespace korvanta::practice
