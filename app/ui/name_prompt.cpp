#include "name_prompt.h"

#include "dialog_host.h"
#include "seeded.h"

namespace korvanta {

NamePrompt::NamePrompt(Texts texts, std::function<void(const QString& name)> answered, QObject* parent)
    : QObject(parent), texts_(std::move(texts)), answered_(std::move(answered)) {}

NamePrompt* NamePrompt::open(DialogHost* host, Texts texts, std::function<void(const QString& name)> answered,
                             QObject* keeper, QObject* asker) {
    auto* prompt = new NamePrompt(std::move(texts), std::move(answered), keeper);
    if (host) host->openWith(QStringLiteral("name-prompt"), prompt, asker);
    return prompt;
}

void NamePrompt::submit(const QString& text) {
    if (settled_) return;
    // A rename opens on the name as it stood: saved as that, it names
    // nothing new, and sending it would undo a rename made elsewhere since.
    // A prompt offering text typed elsewhere names something new unless that
    // text is the name the thing bore as it opened.
    Seeded<QString> name(texts_.standing.value_or(texts_.initial).trimmed());
    name.set(text.trimmed());
    // Taken out first: the answer may end what owns the prompt.
    auto answered = std::move(answered_);
    settle();
    if (name().isEmpty() || !name.changed()) return;
    Q_EMIT named();
    if (answered) answered(name());
}

void NamePrompt::dismiss() {
    if (settled_) return;
    settle();
}

void NamePrompt::popupClosed() {
    onScreen_ = false;
    if (settled_) deleteLater();
}

void NamePrompt::settle() {
    settled_ = true;
    answered_ = {};
    if (!closing_) Q_EMIT closeRequested();
    if (!onScreen_) deleteLater();
}

}  // namespace korvanta
