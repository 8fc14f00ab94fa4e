#pragma once

// The practice area: which kind is being edited, the counts of each kind,
// and one template list per kind. The lists live as long as this model, so
// each kind's selection survives switching tabs.

#include "core/watched.h"
#include "platform/clock.h"
#include "practice_commands.h"
#include "template_list_controller.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

namespace korvanta::practice {

struct PracticeInputs {
    Watched<std::vector<protocol::RoundTemplate>> rounds;
    Watched<std::vector<protocol::HeatTemplate>> heats;
    Watched<std::vector<protocol::SocialTemplate>> socials;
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
    static constexpr int kWideWidth = 1200;

    PracticeScreenModel(PracticeInputs inputs, PracticeCommands& commands, Clock& clock,
                        QObject* parent = nullptr);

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
    int tab_ = 0;
    TemplateListController rounds_;
    TemplateListController heats_;
    TemplateListController socials_;
};

}  // namespace korvanta::practice
