#include "template_list_controller.h"

#include "core/embedded_name.h"
#include "practice_format.h"
#include "practice_icons.h"
#include "round_presets.h"

#include <QCoroTask>

#include <algorithm>

namespace korvanta::practice {

namespace {

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

// What each kind of template says where the lists and their empty states
// differ only in words.
struct KindTexts {
    const char* noun;
    const char* title;
    QString icon;
    const char* emptyListTitle;
    const char* emptyListMessage;
    const char* pickTitle;
    const char* pickMessage;
    const char* noneTitle;
    const char* noneMessage;
};

const KindTexts& kindTexts(TemplateKind kind) {
    static const KindTexts rounds{
        "round",
        "Rounds",
        icons::kTimer,
        "No rounds yet",
        "Create a round to schedule a sequence of dances — or start from a competition-style preset.",
        "Pick a round to edit",
        "Select a round from the list on the left to view or edit its slots.",
        "Rounds schedule your dances",
        "A round is a schedule of dances — set the music length and let lumora pull a random song from each "
        "folder. Tap \"New\" on the left to start one."};
    static const KindTexts heats{
        "heat",
        "Heats",
        icons::kDashboard,
        "No heats yet",
        "Create a heat to interleave multiple rounds.",
        "Pick a heat to edit",
        "Select a heat from the list on the left to view or edit its rounds.",
        "Heats interleave your rounds",
        "A heat plays your rounds interleaved — drop the same round in twice to play each dance twice, or "
        "mix Latin and Standard to alternate styles. Tap \"New\" on the left to start one."};
    static const KindTexts socials{
        "social",
        "Socials",
        icons::kNightlife,
        "No socials yet",
        "A social mixes songs from your dance folders into an ongoing playlist — cha-cha, rumba, waltz… — "
        "without repeating a song while fresh ones remain.",
        "Pick a social",
        "Choose a social from the list to edit its dances or start it in this room.",
        "No socials yet",
        "Create a social on the left, add your dances, and start an ongoing mix."};
    switch (kind) {
        case TemplateKind::heats:
            return heats;
        case TemplateKind::socials:
            return socials;
        case TemplateKind::rounds:
            break;
    }
    return rounds;
}

}  // namespace

std::vector<TemplateEntry> roundEntries(const std::vector<protocol::RoundTemplate>& rounds) {
    std::vector<TemplateEntry> out;
    out.reserve(rounds.size());
    for (const auto& r : rounds) out.push_back({text(r.id), text(r.name), text(roundSummary(r))});
    return out;
}

std::vector<TemplateEntry> heatEntries(const std::vector<protocol::HeatTemplate>& heats) {
    std::vector<TemplateEntry> out;
    out.reserve(heats.size());
    for (const auto& h : heats) out.push_back({text(h.id), text(h.name), text(heatSummary(h))});
    return out;
}

std::vector<TemplateEntry> socialEntries(const std::vector<protocol::SocialTemplate>& socials) {
    std::vector<TemplateEntry> out;
    out.reserve(socials.size());
    for (const auto& s : socials) out.push_back({text(s.id), text(s.name), text(socialSummary(s))});
    return out;
}

TemplateListController::TemplateListController(TemplateKind kind,
                                               Watched<std::vector<TemplateEntry>> templates,
                                               PracticeCommands& commands, Clock& clock, QObject* parent)
    : QObject(parent),
      kind_(kind),
      templates_(std::move(templates)),
      commands_(commands),
      clock_(clock),
      model_(this) {
    if (templates_.changes)
        connect(templates_.changes, &Notifier::changed, this, &TemplateListController::refresh);
    refresh();
}

void TemplateListController::refresh() {
    std::vector<TemplateEntry> gone;
    auto next = templates_();
    for (const auto& e : entries_) {
        if (std::none_of(next.begin(), next.end(), [&](const TemplateEntry& n) { return n.id == e.id; }))
            gone.push_back(e);
    }
    entries_ = std::move(next);
    std::vector<TemplateRow> rows;
    rows.reserve(entries_.size());
    for (const auto& e : entries_) {
        rows.push_back({e.id, e.name, e.summary, monogramInitials(e.name), monogramHue(e.name),
                        selected_ && *selected_ == e.id});
    }
    model_.replace(std::move(rows));
    Q_EMIT rowsChanged();
    Q_EMIT selectionChanged();
    scheduleFirstTemplate();
    for (const auto& e : gone) Q_EMIT templateGone(e.id, e.name);
}

const TemplateEntry* TemplateListController::entry(const QString& id) const {
    for (const auto& e : entries_) {
        if (e.id == id) return &e;
    }
    return nullptr;
}

bool TemplateListController::hasSelection() const {
    return selected_ && entry(*selected_);
}

QString TemplateListController::selectedName() const {
    const TemplateEntry* e = selected_ ? entry(*selected_) : nullptr;
    return e ? e->name : QString();
}

void TemplateListController::setTwoPane(bool twoPane) {
    if (twoPane == twoPane_) return;
    twoPane_ = twoPane;
    Q_EMIT twoPaneChanged();
    scheduleFirstTemplate();
}

// Side by side, an empty selection takes the first template once the frame
// is drawn; a selection naming nothing (deleted elsewhere) stays as it is.
void TemplateListController::scheduleFirstTemplate() {
    if (!twoPane_ || selected_ || entries_.empty() || firstTemplate_.active()) return;
    firstTemplate_ = clock_.singleShot(0, [this] {
        if (twoPane_ && !selected_ && !entries_.empty()) setSelection(entries_.front().id);
    });
}

void TemplateListController::select(const QString& id) {
    setSelection(id.isEmpty() ? std::nullopt : std::optional<QString>(id));
}

void TemplateListController::back() {
    setSelection(std::nullopt);
}

void TemplateListController::setSelection(std::optional<QString> id) {
    if (id == selected_) return;
    selected_ = std::move(id);
    std::vector<TemplateRow> rows = model_.rows();
    for (auto& row : rows) row.selected = selected_ && *selected_ == row.id;
    model_.replace(std::move(rows));
    Q_EMIT selectionChanged();
    scheduleFirstTemplate();
}

void TemplateListController::setBusy(bool on) {
    busy_ += on ? 1 : -1;
    Q_EMIT busyChanged();
}

QString TemplateListController::kindNoun() const {
    return nounOf(kind_);
}

QString TemplateListController::nounOf(TemplateKind kind) {
    return QString::fromLatin1(kindTexts(kind).noun);
}

QString TemplateListController::title() const {
    return QString::fromLatin1(kindTexts(kind_).title);
}

QString TemplateListController::iconGlyph() const {
    return kindTexts(kind_).icon;
}

QString TemplateListController::emptyListTitle() const {
    return QString::fromUtf8(kindTexts(kind_).emptyListTitle);
}

QString TemplateListController::emptyListMessage() const {
    return QString::fromUtf8(kindTexts(kind_).emptyListMessage);
}

QString TemplateListController::emptyListAction() const {
    return QStringLiteral("New ") + kindNoun();
}

QString TemplateListController::emptyDetailTitle() const {
    const KindTexts& texts = kindTexts(kind_);
    return QString::fromUtf8(entries_.empty() ? texts.noneTitle : texts.pickTitle);
}

QString TemplateListController::emptyDetailMessage() const {
    const KindTexts& texts = kindTexts(kind_);
    return QString::fromUtf8(entries_.empty() ? texts.noneMessage : texts.pickMessage);
}

QVariantList TemplateListController::presets() const {
    QVariantList out;
    if (kind_ != TemplateKind::rounds) return out;
    for (const auto& preset : roundPresets()) {
        out.push_back(
            QVariantMap{{QStringLiteral("name"), QString::fromUtf8(preset.name.data(), preset.name.size())},
                        {QStringLiteral("dances"), QString::fromStdString(presetDanceLine(preset))}});
    }
    return out;
}

QString TemplateListController::backTooltip() const {
    return QStringLiteral("Back to ") + kindNoun() + QStringLiteral("s");
}

QString TemplateListController::actionsTooltip() const {
    QString noun = kindNoun();
    noun[0] = noun[0].toUpper();
    return noun + QStringLiteral(" actions");
}

void TemplateListController::requestCreate() {
    if (!commands_.signedIn()) return;
    static const QString hints[] = {QStringLiteral("e.g. International Latin"),
                                    QStringLiteral("e.g. Saturday Practice"),
                                    QStringLiteral("e.g. Friday Social")};
    Q_EMIT promptRequested(QStringLiteral("create"), QString(), QStringLiteral("New ") + kindNoun(),
                           hints[static_cast<int>(kind_)], QString());
}

void TemplateListController::requestRename(const QString& id) {
    const TemplateEntry* e = entry(id);
    if (!e || !commands_.signedIn()) return;
    Q_EMIT promptRequested(QStringLiteral("rename"), id, QStringLiteral("Rename ") + kindNoun(),
                           QStringLiteral("Name"), e->name);
}

void TemplateListController::requestDelete(const QString& id) {
    const TemplateEntry* e = entry(id);
    if (!e || !commands_.signedIn()) return;
    static const QString messages[] = {
        QStringLiteral(
            "The round template will be removed. Queue items already added from this round stay in "
            "their rooms."),
        QStringLiteral(
            "The heat template will be removed. Rounds it references stay; queue items already added "
            "from this heat stay in their rooms."),
        QStringLiteral(
            "The social template will be removed. A social already running in a room keeps playing — "
            "stop it from the queue."),
    };
    Q_EMIT confirmRequested(id, QStringLiteral("Delete \"%1\"?").arg(embeddedName(e->name)),
                            messages[static_cast<int>(kind_)]);
}

void TemplateListController::submitPrompt(const QString& purpose, const QString& id, const QVariant& result) {
    if (result.isNull() || !result.isValid()) return;
    const QString name = result.toString().trimmed();
    if (name.isEmpty()) return;
    if (purpose == QLatin1String("create")) {
        if (commands_.signedIn()) runCreate(commands_, kind_, QPointer<TemplateListController>(this), name, {});
    } else if (purpose == QLatin1String("rename")) {
        const TemplateEntry* e = entry(id);
        if (!e || e->name == name || !commands_.signedIn()) return;
        runRename(commands_, kind_, id, name);
    }
}

void TemplateListController::submitWithoutList(PracticeCommands& commands, TemplateKind kind,
                                               const QString& purpose, const QString& id, const QString& name,
                                               std::function<void(const QString& id)> made) {
    if (name.isEmpty()) return;
    if (!commands.signedIn()) {
        // Nothing to send with: said rather than dropped with the typing.
        commands.showSnack(QStringLiteral("Signed out: \"%1\" was not saved.").arg(embeddedName(name)),
                           AppToast::error);
        return;
    }
    if (purpose == QLatin1String("create")) {
        runCreate(commands, kind, nullptr, name, std::move(made));
    } else if (purpose == QLatin1String("rename") && !id.isEmpty()) {
        runRename(commands, kind, id, name);
    }
}

void TemplateListController::confirmDelete(const QString& id) {
    if (!commands_.signedIn()) return;
    runDelete(QPointer<TemplateListController>(this), id);
}

void TemplateListController::sayDeletedElsewhere(const QString& name) {
    // Signed out, the lists are emptied: nothing was deleted anywhere.
    if (!commands_.signedIn()) return;
    commands_.showSnack(QStringLiteral("\"%1\" was deleted on another device.").arg(embeddedName(name)),
                        AppToast::info);
}

void TemplateListController::createFromPreset(int index) {
    if (kind_ != TemplateKind::rounds || index < 0 || index >= static_cast<int>(roundPresets().size()))
        return;
    if (!commands_.signedIn()) return;
    runPreset(QPointer<TemplateListController>(this), index);
}

QCoro::Task<> TemplateListController::runCreate(PracticeCommands& commands, TemplateKind kind,
                                                QPointer<TemplateListController> self, QString name,
                                                std::function<void(const QString& id)> made) {
    const QString noun = QString::fromLatin1(kindTexts(kind).noun);
    const bool withList = !self.isNull();
    if (withList) self->setBusy(true);
    auto request = kind == TemplateKind::rounds  ? commands.createRound(name)
                   : kind == TemplateKind::heats ? commands.createHeat(name)
                                                 : commands.createSocial(name);
    auto answering =
        answerOf(std::move(request), errorSnacksOf(commands), [noun](const std::exception_ptr& failure) {
            return QStringLiteral("Couldn't create %1: %2").arg(noun, failureText(failure));
        });
    const auto answer = co_await std::move(answering);
    if (!self) {
        // The list went meanwhile, or there was none: the new one is
        // selected where the user is now.
        if (answer.value && made) made(*answer.value);
        co_return;
    }
    if (answer.value) self->setSelection(*answer.value);
    if (withList) self->setBusy(false);
}

QCoro::Task<> TemplateListController::runRename(PracticeCommands& commands, TemplateKind kind, QString id,
                                                QString name) {
    QCoro::Task<> request = [&]() {
        if (kind == TemplateKind::rounds) {
            RoundPatch patch;
            patch.name = name;
            return commands.updateRound(id, patch);
        }
        if (kind == TemplateKind::heats) return commands.renameHeat(id, name);
        SocialPatch patch;
        patch.name = name;
        return commands.updateSocial(id, patch);
    }();
    auto answering =
        answerOf(std::move(request), errorSnacksOf(commands), [](const std::exception_ptr& failure) {
            return QStringLiteral("Rename failed: ") + failureText(failure);
        });
    co_await std::move(answering);
}

QCoro::Task<> TemplateListController::runDelete(QPointer<TemplateListController> self, QString id) {
    const TemplateKind kind = self->kind_;
    PracticeCommands& commands = self->commands_;
    auto request = kind == TemplateKind::rounds  ? commands.deleteRound(id)
                   : kind == TemplateKind::heats ? commands.deleteHeat(id)
                                                 : commands.deleteSocial(id);
    auto answering =
        answerOf(std::move(request), errorSnacksOf(commands), [](const std::exception_ptr& failure) {
            return QStringLiteral("Delete failed: ") + failureText(failure);
        });
    const auto answer = co_await std::move(answering);
    if (!self || answer.failure) co_return;
    // A deleted heat stays selected (its pane then says to pick one); a
    // deleted round or social gives way to the first one left.
    if (kind != TemplateKind::heats && self->selected_ == id) self->setSelection(std::nullopt);
}

// The round, then its dances one after the other, each waiting for the
// previous answer. The requests run to their end even when the list is gone,
// so a preset is never left half-made by closing the screen, and how it
// ended is said all the same.
QCoro::Task<> TemplateListController::runPreset(QPointer<TemplateListController> self, int index) {
    PracticeCommands& commands = self->commands_;
    const RoundPreset& preset = roundPresets()[static_cast<std::size_t>(index)];
    self->setBusy(true);
    auto answering =
        answerOf(commands.createRound(QString::fromUtf8(preset.name.data(), preset.name.size())),
                 errorSnacksOf(commands), [](const std::exception_ptr& failure) {
                     return QStringLiteral("Couldn't create preset round: ") + failureText(failure);
                 });
    const auto round = co_await std::move(answering);
    const Outliving<PracticeCommands> live(commands);
    if (round.value) {
        std::size_t added = 0;
        for (const auto& dance : preset.dances) {
            // The app closing mid-preset: nothing left to send through.
            if (!live) break;
            // Past the round itself a failure is not "couldn't create": the
            // round stands with the dances added so far, and the user is
            // told which are missing, so it is finished, not made again.
            auto adding = answerOf(
                commands.addSlot(*round.value, QString::fromUtf8(dance.name.data(), dance.name.size()),
                                 protocol::RoundSlotSourceFolder{}, dance.targetBpm),
                errorSnacksOf(commands), [&preset, added](const std::exception_ptr& failure) {
                    return QString::fromStdString(
                        presetCutShortText(preset, added, failureText(failure).toStdString()));
                });
            const auto slot = co_await std::move(adding);
            if (slot.failure) break;
            ++added;
        }
    }
    if (!self) co_return;
    self->setBusy(false);
    if (round.value) self->setSelection(*round.value);
}

}  // namespace korvanta::practice
