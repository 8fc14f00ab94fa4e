#pragma once

// The song-length dialog of one dance as its view shows it. "Save" hands
// the patch to the social editor, which sends it and reports a failure.

#include "setting_slider_model.h"
#include "social_dialog_states.h"
#include "social_editor_model.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>

namespace korvanta::practice {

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
