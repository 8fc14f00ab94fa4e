#pragma once

// The slot settings dialog of one card. It seeds itself from the card (the
// slot as last pushed and the card's own length and break), sends every
// change at once through the card, and keeps the card's pills following its
// sliders. A push does not change the open dialog; a change of its refused
// does: once nothing else of it is on its way, the dialog shows what the
// card shows again, which is what the server holds. Once the card has gone
// (the editor was rebuilt by a resize, a reconnect or a push), the dialog
// sends its changes itself, so no edit made in it is lost.

#include "setting_slider_model.h"
#include "slot_card_controller.h"
#include "slot_settings_state.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>

#include <set>

namespace korvanta::practice {

class SlotSettingsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the view-model factory")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT)
    Q_PROPERTY(bool showsBreak READ showsBreak CONSTANT)
    Q_PROPERTY(bool showsFade READ showsFade CONSTANT)
    Q_PROPERTY(bool showsTempo READ showsTempo CONSTANT)
    Q_PROPERTY(SettingSliderModel* breakSlider READ breakSlider CONSTANT)
    Q_PROPERTY(SettingSliderModel* playTimeSlider READ playTimeSlider CONSTANT)
    Q_PROPERTY(SettingSliderModel* fadeSlider READ fadeSlider CONSTANT)
    Q_PROPERTY(SettingSliderModel* tempoSlider READ tempoSlider CONSTANT)
    Q_PROPERTY(QString breakHelp READ breakHelp NOTIFY changed)
    Q_PROPERTY(bool offersRoundDefault READ offersRoundDefault NOTIFY changed)
    Q_PROPERTY(bool customTiming READ customTiming NOTIFY changed)
    Q_PROPERTY(bool fullSong READ fullSong NOTIFY changed)
    Q_PROPERTY(QString fadeFootnote READ fadeFootnote NOTIFY changed)
    Q_PROPERTY(bool tempoOn READ tempoOn NOTIFY changed)
    Q_PROPERTY(QString tempoHelp READ tempoHelp NOTIFY changed)

public:
    // section: "all", "breakAfter", "fade" or "targetBpm".
    SlotSettingsModel(SlotCardController& card, SlotSettingsSection section, QObject* parent = nullptr);

    QString title() const { return title_; }
    QString subtitle() const;
    bool showsBreak() const { return state_.showsBreak(); }
    bool showsFade() const { return state_.showsFade(); }
    bool showsTempo() const { return state_.showsTempo(); }
    SettingSliderModel* breakSlider() { return &break_; }
    SettingSliderModel* playTimeSlider() { return &playTime_; }
    SettingSliderModel* fadeSlider() { return &fade_; }
    SettingSliderModel* tempoSlider() { return &tempo_; }
    QString breakHelp() const;
    bool offersRoundDefault() const { return state_.offersRoundDefault(); }
    bool customTiming() const { return state_.customTiming(); }
    bool fullSong() const { return state_.fadeMode() == SlotFadeMode::fullSong; }
    QString fadeFootnote() const;
    bool tempoOn() const { return state_.tempoOn(); }
    QString tempoHelp() const;
    const SlotSettingsState& state() const { return state_; }

    Q_INVOKABLE void useRoundDefault();
    Q_INVOKABLE void setCustomTiming(bool on);
    Q_INVOKABLE void chooseFullSong(bool fullSong);
    Q_INVOKABLE void setTempoOn(bool on);

    static SlotSettingsSection sectionNamed(const QString& name);

Q_SIGNALS:
    void changed();
    // What it edits is gone: the dialog closes.
    void closeRequested();

private:
    // The card follows the dialog's length and break, then the request goes.
    void apply(std::optional<RoundSlotPatch> patch);
    void settled(quint64 ticket, bool refused);
    void refresh();

    // Sent without the card (it went with its editor): answered to `self`
    // as the card's requests are, when it still lives.
    static QCoro::Task<> runDetached(QPointer<SlotSettingsModel> self, PracticeCommands& commands,
                                     QString roundId, QString slotId, RoundSlotPatch patch, quint64 ticket);

    QPointer<SlotCardController> card_;
    PracticeCommands& commands_;
    QString roundId_;
    QString slotId_;
    QString title_;
    SlotSettingsState state_;
    SettingSliderModel break_;
    SettingSliderModel playTime_;
    SettingSliderModel fade_;
    SettingSliderModel tempo_;
    // The dialog's requests on their way through the card, and whether one
    // of them was refused since the last time none was.
    std::set<quint64> pending_;
    bool refused_ = false;
    bool sending_ = false;
    // What the server was last known to hold: where a refusal takes the
    // dialog back to once the card that knew it has gone.
    SlotSettingsState confirmed_;
    quint64 nextDetachedTicket_ = quint64(1) << 62;
    std::optional<bool> answeredAtOnce_;
};

}  // namespace korvanta::practice
