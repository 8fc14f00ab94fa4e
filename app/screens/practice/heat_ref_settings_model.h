#pragma once

// The dialog of one heat reference's overrides. The fade goes to the
// server the moment it changes; the breaks on "Save". A refused fade says
// so and the fade controls return to what the server holds; a refused
// "Save" says so and the dialog stays open with the user's values.

#include "heat_ref_settings_state.h"
#include "practice_commands.h"
#include "setting_slider_model.h"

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
    // "silent", "filler" or "clap".
    Q_PROPERTY(QString mode READ mode NOTIFY changed)
    Q_PROPERTY(QString lengthIcon READ lengthIcon NOTIFY changed)
    Q_PROPERTY(SettingSliderModel* lengthSlider READ lengthSlider CONSTANT)
    Q_PROPERTY(SettingSliderModel* volumeSlider READ volumeSlider CONSTANT)
    Q_PROPERTY(QString fillerIcon READ fillerIcon NOTIFY changed)
    Q_PROPERTY(QString fillerTitle READ fillerTitle NOTIFY changed)
    Q_PROPERTY(QString fillerDetail READ fillerDetail NOTIFY changed)
    Q_PROPERTY(bool fillerIsNone READ fillerIsNone NOTIFY changed)
    Q_PROPERTY(bool fillerIsFolder READ fillerIsFolder NOTIFY changed)
    Q_PROPERTY(bool sameSong READ sameSong NOTIFY changed)
    Q_PROPERTY(QString pickFillerLabel READ pickFillerLabel NOTIFY changed)
    Q_PROPERTY(int beeps READ beeps NOTIFY changed)
    Q_PROPERTY(QString beepsLine READ beepsLine NOTIFY changed)
    Q_PROPERTY(bool canFewer READ canFewer NOTIFY changed)
    Q_PROPERTY(bool canMore READ canMore NOTIFY changed)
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
    QString mode() const;
    QString lengthIcon() const;
    SettingSliderModel* lengthSlider() { return &length_; }
    SettingSliderModel* volumeSlider() { return &volume_; }
    QString fillerIcon() const { return fillerSummary(state_.filler()).icon; }
    QString fillerTitle() const { return fillerSummary(state_.filler()).title; }
    QString fillerDetail() const { return fillerSummary(state_.filler()).detail; }
    bool fillerIsNone() const { return state_.filler().isNone(); }
    bool fillerIsFolder() const { return state_.filler().isFolder(); }
    bool sameSong() const { return state_.filler().sameSong(); }
    QString pickFillerLabel() const;
    int beeps() const { return static_cast<int>(state_.beeps()); }
    QString beepsLine() const;
    bool canFewer() const { return state_.canFewer(); }
    bool canMore() const { return state_.canMore(); }
    QString spacerNote() const;
    bool saving() const { return saving_; }
    QString error() const { return error_; }

    Q_INVOKABLE void setCustomFade(bool on);
    Q_INVOKABLE void setCustomSpacer(bool on);
    Q_INVOKABLE void chooseMode(const QString& mode);
    Q_INVOKABLE void setSameSong(bool sameSong);
    Q_INVOKABLE void clearFiller();
    Q_INVOKABLE void fewer();
    Q_INVOKABLE void more();
    Q_INVOKABLE void save();
    // The filler picker's answer; nothing leaves the filler as it is.
    void pickFiller(const std::optional<LibrarySourcePick>& picked);
    void setFiller(FillerPick filler);

Q_SIGNALS:
    void changed();
    void savingChanged();
    // Saved (or nothing to save): the dialog closes.
    void closeRequested();

private:
    void refresh();
    void commitFade(BreakSettingsPatch patch);
    void setError(QString error);

    static QCoro::Task<> runFade(QPointer<HeatRefSettingsModel> self, HeatsApi api, BreakSettingsPatch patch,
                                 bool customFade, std::int64_t fadeMs);
    static QCoro::Task<> runSave(QPointer<HeatRefSettingsModel> self, HeatsApi api, BreakSettingsPatch patch);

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
    SettingSliderModel volume_;
    bool saving_ = false;
    QString error_;
};

}  // namespace korvanta::practice
