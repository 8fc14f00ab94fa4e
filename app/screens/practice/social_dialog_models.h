#pragma once

// The social's song-length dialog and a dance's tempo and song-length
// dialogs as their views show them. "Save" hands the patch to the social
// editor, which sends it and reports a failure.

#include "setting_slider_model.h"
#include "social_dialog_states.h"
#include "social_editor_model.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>

namespace korvanta::practice {

class SocialCapDialogModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the view-model factory")
    Q_PROPERTY(bool capped READ capped NOTIFY changed)
    Q_PROPERTY(SettingSliderModel* playSlider READ playSlider CONSTANT)
    Q_PROPERTY(SettingSliderModel* fadeSlider READ fadeSlider CONSTANT)

public:
    SocialCapDialogModel(SocialEditorModel& editor, const protocol::SocialTemplate& social,
                         QObject* parent = nullptr);

    const SocialCapDialogState& state() const { return state_; }
    bool capped() const { return state_.capped(); }
    SettingSliderModel* playSlider() { return &play_; }
    SettingSliderModel* fadeSlider() { return &fade_; }

    Q_INVOKABLE void setCapped(bool capped);
    Q_INVOKABLE void save();

Q_SIGNALS:
    void changed();
    void closeRequested();

private:
    QPointer<SocialEditorModel> editor_;
    SocialCapDialogState state_;
    SettingSliderModel play_;
    SettingSliderModel fade_;
};

class DanceBpmDialogModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the view-model factory")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(bool on READ on NOTIFY changed)
    Q_PROPERTY(QString readout READ readout NOTIFY changed)
    Q_PROPERTY(SettingSliderModel* slider READ slider CONSTANT)

public:
    DanceBpmDialogModel(SocialEditorModel& editor, const protocol::SocialSlot& dance,
                        QObject* parent = nullptr);

    const DanceBpmDialogState& state() const { return state_; }
    QString title() const { return title_; }
    bool on() const { return state_.on(); }
    QString readout() const { return QString::number(state_.shownBpm()); }
    SettingSliderModel* slider() { return &slider_; }

    Q_INVOKABLE void setOn(bool on);
    Q_INVOKABLE void save();

Q_SIGNALS:
    void changed();
    void closeRequested();

private:
    QPointer<SocialEditorModel> editor_;
    QString slotId_;
    QString title_;
    DanceBpmDialogState state_;
    SettingSliderModel slider_;
};

class DanceCapDialogModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the view-model factory")
    Q_PROPERTY(QString title READ title CONSTANT)
    // "inherit", "fullSong" or "custom".
    Q_PROPERTY(QString mode READ mode NOTIFY changed)
    Q_PROPERTY(QString inheritLabel READ inheritLabel CONSTANT)
    Q_PROPERTY(QString hint READ hint NOTIFY changed)
    Q_PROPERTY(SettingSliderModel* playSlider READ playSlider CONSTANT)
    Q_PROPERTY(SettingSliderModel* fadeSlider READ fadeSlider CONSTANT)

public:
    DanceCapDialogModel(SocialEditorModel& editor, const protocol::SocialSlot& dance,
                        QObject* parent = nullptr);

    const DanceCapDialogState& state() const { return state_; }
    QString title() const { return title_; }
    QString mode() const;
    QString inheritLabel() const;
    QString hint() const;
    SettingSliderModel* playSlider() { return &play_; }
    SettingSliderModel* fadeSlider() { return &fade_; }

    Q_INVOKABLE void choose(const QString& mode);
    Q_INVOKABLE void save();

Q_SIGNALS:
    void changed();
    void closeRequested();

private:
    QPointer<SocialEditorModel> editor_;
    QString slotId_;
    QString title_;
    DanceCapDialogState state_;
    SettingSliderModel play_;
    SettingSliderModel fade_;
};

}  // namespace korvanta::practice
