#include "spacer_controls.h"

#include "protocol/enum_names.h"

namespace korvanta::practice {

SpacerControls::SpacerControls(SpacerEdit& edit, std::function<void()> edited, QObject* parent)
    : QObject(parent),
      edit_(edit),
      edited_(std::move(edited)),
      volume_({[] { return SpacerEdit::kVolumeRange; },
               [this] { return static_cast<double>(edit_.volume()); },
               [] { return QStringLiteral("Filler volume"); },
               [this] { return QString::fromStdString(edit_.volumeValueText()); },
               [this](double v) {
                   edit_.moveVolume(v);
                   volume_.refresh();
               },
               {}},
              this) {}

QString SpacerControls::mode() const {
    const auto name = protocol::enumName(edit_.mode());
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

QString SpacerControls::pickFillerLabel() const {
    return QString::fromStdString(edit_.pickFillerLabel());
}

QString SpacerControls::beepsLine() const {
    return QString::fromStdString(edit_.beepsLine());
}

void SpacerControls::apply(const std::function<void(SpacerEdit&)>& change) {
    change(edit_);
    if (edited_) edited_();
}

void SpacerControls::chooseMode(const QString& mode) {
    for (const auto m :
         {protocol::SpacerMode::silent, protocol::SpacerMode::filler, protocol::SpacerMode::clap}) {
        if (mode.toStdString() == protocol::enumName(m)) {
            apply([m](SpacerEdit& e) { e.chooseMode(m); });
            return;
        }
    }
}

void SpacerControls::setSameSong(bool sameSong) {
    apply([sameSong](SpacerEdit& e) { e.setSameSong(sameSong); });
}

void SpacerControls::clearFiller() {
    apply([](SpacerEdit& e) { e.clearFiller(); });
}

void SpacerControls::fewer() {
    apply([](SpacerEdit& e) { e.fewer(); });
}

void SpacerControls::more() {
    apply([](SpacerEdit& e) { e.more(); });
}

void SpacerControls::setFiller(FillerPick filler) {
    apply([&filler](SpacerEdit& e) { e.setFiller(std::move(filler)); });
}

void SpacerControls::pickFiller(const std::optional<LibrarySourcePick>& picked) {
    if (auto next = fillerFromPick(picked, edit_.filler())) setFiller(std::move(*next));
}

void SpacerControls::refresh() {
    volume_.refresh();
    Q_EMIT changed();
}

}  // namespace korvanta::practice
