#include "editor_requests.h"

namespace korvanta::practice {

std::optional<QString> committedName(const QString& typed, const QString& current) {
    const QString trimmed = typed.trimmed();
    if (trimmed.isEmpty() || trimmed == current) return std::nullopt;
    return trimmed;
}

}  // namespace korvanta::practice
