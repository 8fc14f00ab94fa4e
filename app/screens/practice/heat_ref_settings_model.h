#pragma once

// The dialog of one heat reference's overrides. The fade goes to the
// server the moment it changes; the breaks on "Save". A refused fade says
// so and the fade controls return to what the server holds; a refused
// "Save" says so and the dialog stays open with the user's values.

#include "heat_ref_settings_state.h"
#include "practice_commands.h"
#include "setting_slider_model.h"
#include "spacer_controls.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>

namespace korvanta::practice {

class HeatRefSettingsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the view-model factory")
    Q_PROPERTY(QString roundName READ roundName CONSTANT)
    Q_PROPERTY(QString playTimeValue READ playTimeValue CONSTANT)
    Q_PROPERTY(QString playTimeDetail READ playTimeDetail CONSTANT)
    Q_PROPERTY(bool customFade READ customFade NOTIFY changed)
    Q_PROPERTY(SettingSliderModel* fadeSlider READ fadeSlider CONSTANT)
    Q_PROPERTY(QString fadeNote READ fadeNote NOTIFY changed)
    Q_PROPERTY(bool customSpacer READ customSpacer NOTIFY changed)
    Q_PROPERTY(QString lengthIcon READ lengthIcon NOTIFY changed)
    Q_PROPERTY(SettingSliderModel* lengthSlider READ lengthSlider CONSTANT)
    Q_PROPERTY(SpacerControls* spacer READ spacer CONSTANT)
    Q_PROPERTY(QString spacerNote READ spacerNote NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(QString error READ error NOTIFY savingChanged)

public:
    // The filler is the reference's ids resolved when it overrides the
    // breaks, else the round's.
    HeatRefSettingsModel(QString heatId, const protocol::HeatRoundRef& ref,
                         const protocol::RoundTemplate& round, FillerPick filler, PracticeCommands& commands,
                         QObject* parent = nullptr);

    const HeatRefSettingsState& state() const { return state_; }
    QString roundName() const { return roundName_; }
    QString playTimeValue() const { return playTimeValue_; }
    QString playTimeDetail() const { return playTimeDetail_; }
    bool customFade() const { return state_.customFade(); }
    SettingSliderModel* fadeSlider() { return &fade_; }
    QString fadeNote() const;
    bool customSpacer() const { return state_.customSpacer(); }
    QString lengthIcon() const;
    SettingSliderModel* lengthSlider() { return &length_; }
    SpacerControls* spacer() { return &spacer_; }
    QString spacerNote() const;
    bool saving() const { return saving_; }
    QString error() const { return error_; }

    Q_INVOKABLE void setCustomFade(bool on);
    Q_INVOKABLE void setCustomSpacer(bool on);
    Q_INVOKABLE void save();

Q_SIGNALS:
    void changed();
    void savingChanged();
    // Saved (or nothing to save): the dialog closes.
    void closeRequested();

private:
    void refresh();
    void commitFade(BreakSettingsPatch patch);
    void setError(QString error);

    static QCoro::Task<> runFade(QPointer<HeatRefSettingsModel> self, QCoro::Task<> call, bool customFade,
                                 std::int64_t fadeMs);
    static QCoro::Task<> runSave(QPointer<HeatRefSettingsModel> self, QCoro::Task<> call);

    QString heatId_;
    QString refId_;
    QString roundName_;
    QString playTimeValue_;
    QString playTimeDetail_;
    PracticeCommands& commands_;
    HeatRefSettingsState state_;
    // What the server holds for the fade, for a refused change to return to.
    bool storedCustomFade_ = false;
    std::int64_t storedFadeMs_ = 0;
    SettingSliderModel fade_;
    SettingSliderModel length_;
    SpacerControls spacer_;
    bool saving_ = false;
    QString error_;
};

}  // namespace korvanta::practice
