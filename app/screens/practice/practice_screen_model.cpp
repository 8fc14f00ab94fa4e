#include "practice_screen_model.h"

#include "practice_format.h"

namespace korvanta::practice {

namespace {

template <class T, class F>
Watched<std::vector<TemplateEntry>> entriesOf(const Watched<std::vector<T>>& list, F entries) {
    return {list.changes, [list, entries] { return entries(list()); }};
}

}  // namespace

PracticeScreenModel::PracticeScreenModel(PracticeInputs inputs, PracticeCommands& commands, Clock& clock,
                                         QObject* parent, PracticeSelection* kept)
    : QObject(parent),
      inputs_(std::move(inputs)),
      kept_(kept),
      rounds_(TemplateKind::rounds, entriesOf(inputs_.rounds, roundEntries), commands, clock, this),
      heats_(TemplateKind::heats, entriesOf(inputs_.heats, heatEntries), commands, clock, this),
      socials_(TemplateKind::socials, entriesOf(inputs_.socials, socialEntries), commands, clock, this) {
    for (Notifier* n : {inputs_.rounds.changes, inputs_.heats.changes, inputs_.socials.changes}) {
        if (n) connect(n, &Notifier::changed, this, &PracticeScreenModel::countsChanged);
    }
    if (!kept_) return;
    tab_ = kept_->tab;
    const auto keep = [this](TemplateListController& list, std::optional<QString> PracticeSelection::*field) {
        if (const auto& id = kept_->*field) list.select(*id);
        connect(&list, &TemplateListController::selectionChanged, this,
                [this, &list, field] { kept_->*field = list.selectedId(); });
    };
    keep(rounds_, &PracticeSelection::round);
    keep(heats_, &PracticeSelection::heat);
    keep(socials_, &PracticeSelection::social);
}

void PracticeScreenModel::setTab(int tab) {
    if (tab < 0 || tab > 2 || tab == tab_) return;
    tab_ = tab;
    if (kept_) kept_->tab = tab;
    Q_EMIT tabChanged();
}

QString PracticeScreenModel::roundsSubLabel() const {
    return QString::fromStdString(countNoun(roundCount(), "round"));
}

QString PracticeScreenModel::heatsSubLabel() const {
    return QString::fromStdString(countNoun(heatCount(), "heat"));
}

QString PracticeScreenModel::socialsSubLabel() const {
    return QString::fromStdString(countNoun(socialCount(), "social"));
}

}  // namespace korvanta::practice
