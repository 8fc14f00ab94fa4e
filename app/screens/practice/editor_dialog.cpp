#include "editor_dialog.h"

#include "practice_commands.h"

namespace korvanta::practice {

void EditorDialog::save() {
    if (saving_) return;
    auto call = request();
    if (!call) return;
    saving_ = true;
    error_.clear();
    Q_EMIT savingChanged();
    run(QPointer<EditorDialog>(this), std::move(*call));
}

QCoro::Task<> EditorDialog::run(QPointer<EditorDialog> self, QCoro::Task<> call) {
    std::exception_ptr failure;
    try {
        co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    self->saving_ = false;
    if (failure) self->error_ = QStringLiteral("Update failed: ") + failureText(failure);
    Q_EMIT self->savingChanged();
    if (!failure) Q_EMIT self->closeRequested();
}

}  // namespace korvanta::practice
