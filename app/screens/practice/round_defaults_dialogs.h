#pragma once

// The round's fade and default-break dialogs. Each copies the round when it
// opens and sends one update of what the user changed on "Save". Signed out, "Save" does nothing and
// the dialog stays. A failed save keeps the dialog open with the user's
// values and says what failed; "Save" is disabled while the request runs.

#include "editor_dialog.h"
#include "practice_commands.h"
#include "round_defaults_state.h"
#include "setting_slider_model.h"
#include "spacer_controls.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>

namespace korvanta::practice {

// What both dialogs share: the round they were opened on and its update.
class RoundDefaultsDialog : public EditorDialog {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A base of the round's dialogs")

public:
    RoundDefaultsDialog(QString roundId, PracticeCommands& commands, QObject* parent);

protected:
    virtual RoundPatch patch() const = 0;
    std::optional<QCoro::Task<>> request() override;

private:
    QString roundId_;
    PracticeCommands& commands_;
};

class RoundFadeDialogModel : public RoundDefaultsDialog {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the view-model factory")
    Q_PROPERTY(bool custom READ custom NOTIFY changed)
    Q_PROPERTY(SettingSliderModel* playTimeSlider READ playTimeSlider CONSTANT)
    Q_PROPERTY(SettingSliderModel* fadeSlider READ fadeSlider CONSTANT)

public:
    RoundFadeDialogModel(const protocol::RoundTemplate& round, PracticeCommands& commands,
                         QObject* parent = nullptr);

    bool custom() const { return state_.custom(); }
    SettingSliderModel* playTimeSlider() { return &playTime_; }
    SettingSliderModel* fadeSlider() { return &fade_; }
    Q_INVOKABLE void setCustom(bool on);

protected:
    RoundPatch patch() const override { return state_.save(); }
    bool edited() const override { return state_.changed(); }

private:
    RoundFadeState state_;
    SettingSliderModel playTime_;
    SettingSliderModel fade_;
};

class RoundBreakDialogModel : public RoundDefaultsDialog {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the view-model factory")
    Q_PROPERTY(bool on READ on NOTIFY changed)
    Q_PROPERTY(QString modeLine READ modeLine NOTIFY changed)
    Q_PROPERTY(SettingSliderModel* lengthSlider READ lengthSlider CONSTANT)
    Q_PROPERTY(SpacerControls* spacer READ spacer CONSTANT)

public:
    // The filler is the round's stored ids as resolved against the library.
    RoundBreakDialogModel(const protocol::RoundTemplate& round, FillerPick filler, PracticeCommands& commands,
                          QObject* parent = nullptr);

    const RoundBreakState& state() const { return state_; }
    bool on() const { return state_.on(); }
    QString modeLine() const;
    SettingSliderModel* lengthSlider() { return &length_; }
    SpacerControls* spacer() { return &spacer_; }

    Q_INVOKABLE void setOn(bool on);

protected:
    RoundPatch patch() const override { return state_.save(); }
    bool edited() const override { return state_.changed(); }

private:
    void refresh();

    RoundBreakState state_;
    SettingSliderModel length_;
    SpacerControls spacer_;
};

}  // namespace korvanta::practice
