#pragma once

// The practice area: which kind is being edited, the counts of each kind,
// and one template list per kind. The lists live as long as this model, so
// each kind's selection survives switching tabs; the tab and the selections
// are also kept outside it (PracticeSelection), so a screen rebuilt by a
// room-layout switch or a reconnect opens where the user was.

#include "core/watched.h"
#include "platform/clock.h"
#include "practice_commands.h"
#include "template_list_controller.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include <optional>

namespace korvanta::practice {

struct PracticeInputs {
    Watched<std::vector<protocol::RoundTemplate>> rounds;
    Watched<std::vector<protocol::HeatTemplate>> heats;
    Watched<std::vector<protocol::SocialTemplate>> socials;
};

// The tab and each kind's selected template, kept by whoever outlives the
// screen.
struct PracticeSelection {
    int tab = 0;
    std::optional<QString> round;
    std::optional<QString> heat;
    std::optional<QString> social;
};

class PracticeScreenModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the view-model factory")
    // 0 rounds, 1 heats, 2 socials.
    Q_PROPERTY(int tab READ tab WRITE setTab NOTIFY tabChanged)
    Q_PROPERTY(int roundCount READ roundCount NOTIFY countsChanged)
    Q_PROPERTY(int heatCount READ heatCount NOTIFY countsChanged)
    Q_PROPERTY(int socialCount READ socialCount NOTIFY countsChanged)
    Q_PROPERTY(QString roundsSubLabel READ roundsSubLabel NOTIFY countsChanged)
    Q_PROPERTY(QString heatsSubLabel READ heatsSubLabel NOTIFY countsChanged)
    Q_PROPERTY(QString socialsSubLabel READ socialsSubLabel NOTIFY countsChanged)
    Q_PROPERTY(TemplateListController* rounds READ rounds CONSTANT)
    Q_PROPERTY(TemplateListController* heats READ heats CONSTANT)
    Q_PROPERTY(TemplateListController* socials READ socials CONSTANT)

public:
    // `kept` (may be null) seeds the tab and selections and follows them.
    PracticeScreenModel(PracticeInputs inputs, PracticeCommands& commands, Clock& clock,
                        QObject* parent = nullptr, PracticeSelection* kept = nullptr);

    int tab() const { return tab_; }
    void setTab(int tab);
    int roundCount() const { return static_cast<int>(inputs_.rounds().size()); }
    int heatCount() const { return static_cast<int>(inputs_.heats().size()); }
    int socialCount() const { return static_cast<int>(inputs_.socials().size()); }
    QString roundsSubLabel() const;
    QString heatsSubLabel() const;
    QString socialsSubLabel() const;
    TemplateListController* rounds() { return &rounds_; }
    TemplateListController* heats() { return &heats_; }
    TemplateListController* socials() { return &socials_; }

Q_SIGNALS:
    void tabChanged();
    void countsChanged();

private:
    PracticeInputs inputs_;
    PracticeSelection* kept_ = nullptr;
    int tab_ = 0;
    TemplateListController rounds_;
    TemplateListController heats_;
    TemplateListController socials_;
};

}  // namespace korvanta::practice
