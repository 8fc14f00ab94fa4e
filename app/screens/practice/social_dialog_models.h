#pragma once

// The social's song-length dialog and a dance's tempo and song-length
// dialogs as their views show them. Each is seeded from the social as it
// stood when it opened and then stands alone (no editor behind it): "Save" sends what the user changed for
// the social it was opened on, closes on success and stays with the reason on failure.

#include "editor_dialog.h"
#include "practice_format.h"
#include "setting_slider_model.h"
#include "social_dialog_states.h"
#include "social_editor_model.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>

namespace korvanta::practice {

// What the three dialogs share: the social they were opened on.
class SocialDialogModel : public EditorDialog {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A base of the social's dialogs")

protected:
    SocialDialogModel(QString socialId, PracticeCommands& commands, QObject* parent)
        : EditorDialog(commands, parent), socialId_(std::move(socialId)), commands_(commands) {}
    std::optional<QCoro::Task<>> request() override;
    virtual QCoro::Task<> send(PracticeCommands& commands, const QString& socialId) const = 0;

private:
    QString socialId_;
    PracticeCommands& commands_;
};

// A song-length dialog: its play-time and fade sliders over the dialog's
// state, which outlives them.
class SongLengthDialogModel : public SocialDialogModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A base of the song-length dialogs")
    Q_PROPERTY(SettingSliderModel* playSlider READ playSlider CONSTANT)
    Q_PROPERTY(SettingSliderModel* fadeSlider READ fadeSlider CONSTANT)

public:
    SettingSliderModel* playSlider() { return &play_; }
    SettingSliderModel* fadeSlider() { return &fade_; }

protected:
    template <typename State>
    SongLengthDialogModel(QString socialId, PracticeCommands& commands, State& state, QObject* parent)
        : SocialDialogModel(std::move(socialId), commands, parent),
          play_({[] { return CapRanges::kPlayTime; },
                 [&state] { return static_cast<double>(state.playMs()) / 1000.0; },
                 [] { return QStringLiteral("Play time"); },
                 [&state] { return QString::fromStdString(formatMss(state.playMs())); },
                 [this, &state](double v) {
                     state.movePlayTime(v);
                     play_.refresh();
                 },
                 {}},
                this),
          fade_({[] { return CapRanges::kFade; },
                 [&state] { return static_cast<double>(state.fadeMs()) / 1000.0; },
                 [] { return QStringLiteral("Fade length"); },
                 [&state] { return QString::fromStdString(formatWholeSeconds(state.fadeMs())); },
                 [this, &state](double v) {
                     state.moveFade(v);
                     fade_.refresh();
                 },
                 {}},
                this) {}

private:
    SettingSliderModel play_;
    SettingSliderModel fade_;
};

class SocialCapDialogModel : public SongLengthDialogModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the view-model factory")
    Q_PROPERTY(bool capped READ capped NOTIFY changed)

public:
    SocialCapDialogModel(const protocol::SocialTemplate& social, PracticeCommands& commands,
                         QObject* parent = nullptr);

    const SocialCapDialogState& state() const { return state_; }
    bool capped() const { return state_.capped(); }

    Q_INVOKABLE void setCapped(bool capped);

protected:
    QCoro::Task<> send(PracticeCommands& commands, const QString& socialId) const override;
    bool edited() const override { return state_.changed(); }

private:
    SocialCapDialogState state_;
};

class DanceBpmDialogModel : public SocialDialogModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the view-model factory")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(bool on READ on NOTIFY changed)
    Q_PROPERTY(QString readout READ readout NOTIFY changed)
    Q_PROPERTY(SettingSliderModel* slider READ slider CONSTANT)

public:
    DanceBpmDialogModel(const protocol::SocialTemplate& social, const protocol::SocialSlot& dance,
                        PracticeCommands& commands, QObject* parent = nullptr);

    const DanceBpmDialogState& state() const { return state_; }
    QString title() const { return title_; }
    bool on() const { return state_.on(); }
    QString readout() const { return QString::number(state_.shownBpm()); }
    SettingSliderModel* slider() { return &slider_; }

    Q_INVOKABLE void setOn(bool on);

protected:
    QCoro::Task<> send(PracticeCommands& commands, const QString& socialId) const override;
    bool edited() const override { return state_.changed(); }

private:
    QString slotId_;
    QString title_;
    DanceBpmDialogState state_;
    SettingSliderModel slider_;
};

class DanceCapDialogModel : public SongLengthDialogModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the view-model factory")
    Q_PROPERTY(QString title READ title CONSTANT)
    // "inherit", "fullSong" or "custom".
    Q_PROPERTY(QString mode READ mode NOTIFY changed)
    Q_PROPERTY(QString inheritLabel READ inheritLabel CONSTANT)
    Q_PROPERTY(QString hint READ hint NOTIFY changed)

public:
    DanceCapDialogModel(const protocol::SocialTemplate& social, const protocol::SocialSlot& dance,
                        PracticeCommands& commands, QObject* parent = nullptr);

    const DanceCapDialogState& state() const { return state_; }
    QString title() const { return title_; }
    QString mode() const;
    QString inheritLabel() const;
    QString hint() const;

    Q_INVOKABLE void choose(const QString& mode);

protected:
    QCoro::Task<> send(PracticeCommands& commands, const QString& socialId) const override;
    bool edited() const override { return state_.changed(); }

private:
    QString slotId_;
    QString title_;
    DanceCapDialogState state_;
};

}  // namespace korvanta::practice
