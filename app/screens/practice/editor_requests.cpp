#include "editor_requests.h"

namespace korvanta::practice {

std::optional<QString> committedName(const QString& typed, const QString& current) {
    const QString trimmed = typed.trimmed();
    if (trimmed.isEmpty() || trimmed == current) return std::nullopt;
    return trimmed;
}

QString requestFailureText(const std::exception_ptr& failure, const QString& failurePrefix) {
    try {
        std::rethrow_exception(failure);
    } catch (const AnswerLost&) {
        return QString::fromLatin1(kAnswerLostNotice);
    } catch (...) {
    }
    return failurePrefix + failureText(failure);
}

}  // namespace korvanta::practice
