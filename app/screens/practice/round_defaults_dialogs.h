#pragma once

// The round's fade and default-break dialogs. Each copies the round when it
// opens and sends one update on "Save". Signed out, "Save" does nothing and
// the dialog stays. A failed save keeps the dialog open with the user's
// values and says what failed; "Save" is disabled while the request runs.

#include "practice_commands.h"
#include "round_defaults_state.h"
#include "setting_slider_model.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>

namespace korvanta::practice {

// What both dialogs share: the save request and its outcome.
class RoundDefaultsDialog : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A base of the round's dialogs")
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(QString error READ error NOTIFY savingChanged)

public:
    RoundDefaultsDialog(QString roundId, PracticeCommands& commands, QObject* parent);

    bool saving() const { return saving_; }
    QString error() const { return error_; }

    Q_INVOKABLE void save();

Q_SIGNALS:
    void savingChanged();
    void changed();
    // Saved: the dialog closes.
    void closeRequested();

protected:
    virtual RoundPatch patch() const = 0;

private:
    static QCoro::Task<> run(QPointer<RoundDefaultsDialog> self, RoundsApi api, QString roundId,
                             RoundPatch patch);

    QString roundId_;
    PracticeCommands& commands_;
    bool saving_ = false;
    QString error_;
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
    // "silent", "filler" or "clap".
    Q_PROPERTY(QString mode READ mode NOTIFY changed)
    Q_PROPERTY(QString modeLine READ modeLine NOTIFY changed)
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

public:
    // The filler is the round's stored ids as resolved against the library.
    RoundBreakDialogModel(const protocol::RoundTemplate& round, FillerPick filler, PracticeCommands& commands,
                          QObject* parent = nullptr);

    const RoundBreakState& state() const { return state_; }
    bool on() const { return state_.on(); }
    QString mode() const;
    QString modeLine() const;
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

    Q_INVOKABLE void setOn(bool on);
    Q_INVOKABLE void chooseMode(const QString& mode);
    Q_INVOKABLE void setSameSong(bool sameSong);
    Q_INVOKABLE void clearFiller();
    Q_INVOKABLE void fewer();
    Q_INVOKABLE void more();
    // The filler picker's answer; nothing leaves the filler as it is.
    void pickFiller(const std::optional<LibrarySourcePick>& picked);
    void setFiller(FillerPick filler);

protected:
    RoundPatch patch() const override { return state_.save(); }

private:
    void refresh();

    RoundBreakState state_;
    SettingSliderModel length_;
    SettingSliderModel volume_;
};

}  // namespace korvanta::practice
