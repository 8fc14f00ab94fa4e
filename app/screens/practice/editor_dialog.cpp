#include "editor_dialog.h"

#include "practice_commands.h"

namespace korvanta::practice {

EditorDialog::EditorDialog(PracticeCommands& commands, QObject* parent)
    : QObject(parent), failures_(errorSnacksOf(commands)) {}

void EditorDialog::save() {
    if (saving_) return;
    if (!edited()) {
        Q_EMIT closeRequested();
        return;
    }
    auto call = request();
    if (!call) return;
    saving_ = true;
    error_.clear();
    Q_EMIT savingChanged();
    run(QPointer<EditorDialog>(this), std::move(*call));
}

QCoro::Task<> EditorDialog::run(QPointer<EditorDialog> self, QCoro::Task<> call) {
    // Said in the dialog while it stands, else where the user is now.
    FailureSink sink = self->failures_;
    sink.screen = self.data();
    sink.inPlace = [self](const QString& text) { self->error_ = text; };
    auto answering = answerOf(std::move(call), std::move(sink), [](const std::exception_ptr& failure) {
        return QStringLiteral("Update failed: ") + failureText(failure);
    });
    const auto answer = co_await std::move(answering);
    if (!self) co_return;
    self->saving_ = false;
    Q_EMIT self->savingChanged();
    if (!answer.failure) Q_EMIT self->closeRequested();
}

}  // namespace korvanta::practice
