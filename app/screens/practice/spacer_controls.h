#pragma once

// The break controls both break dialogs show (a round's default breaks and
// a heat reference's own), over the dialog's SpacerEdit: the mode, the
// filler card and its volume, and the beeps. Each edit here tells the
// dialog through `edited`; the dialog calls refresh() after its own.

#include "setting_slider_model.h"
#include "spacer_edit.h"
#include "ui/filler_pick.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace korvanta::practice {

class SpacerControls : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by its dialog's model")
    // "silent", "filler" or "clap".
    Q_PROPERTY(QString mode READ mode NOTIFY changed)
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
    SpacerControls(SpacerEdit& edit, std::function<void()> edited, QObject* parent);

    const SpacerEdit& edit() const { return edit_; }
    QString mode() const;
    SettingSliderModel* volumeSlider() { return &volume_; }
    QString fillerIcon() const { return fillerSummary(edit_.filler()).icon; }
    QString fillerTitle() const { return fillerSummary(edit_.filler()).title; }
    QString fillerDetail() const { return fillerSummary(edit_.filler()).detail; }
    bool fillerIsNone() const { return edit_.filler().isNone(); }
    bool fillerIsFolder() const { return edit_.filler().isFolder(); }
    bool sameSong() const { return edit_.filler().sameSong(); }
    QString pickFillerLabel() const;
    int beeps() const { return static_cast<int>(edit_.beeps()); }
    QString beepsLine() const;
    bool canFewer() const { return edit_.canFewer(); }
    bool canMore() const { return edit_.canMore(); }

    Q_INVOKABLE void chooseMode(const QString& mode);
    Q_INVOKABLE void setSameSong(bool sameSong);
    Q_INVOKABLE void clearFiller();
    Q_INVOKABLE void fewer();
    Q_INVOKABLE void more();
    // The filler picker's answer; nothing leaves the filler as it is.
    void pickFiller(const std::optional<LibrarySourcePick>& picked);
    void setFiller(FillerPick filler);

    void refresh();

Q_SIGNALS:
    void changed();

private:
    void apply(const std::function<void(SpacerEdit&)>& change);

    SpacerEdit& edit_;
    std::function<void()> edited_;
    SettingSliderModel volume_;
};

}  // namespace korvanta::practice
