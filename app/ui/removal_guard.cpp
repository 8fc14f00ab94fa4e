#include "removal_guard.h"

#include "protocol/api_errors.h"

#include <QGuiApplication>
#include <QStyleHints>

namespace korvanta {

std::int64_t doubleClickIntervalMs() {
    if (const auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return app->styleHints()->mouseDoubleClickInterval();
    return 400;
}

RemovalGuard::RemovalGuard(Clock& clock) : clock_(clock) {}

bool RemovalGuard::admit(const std::string& id) {
    State& s = *state_;
    if (id.empty() || s.onItsWay.contains(id)) return false;
    const std::int64_t now = clock_.nowMs();
    if (s.any && id != s.last && now - s.lastAtMs < doubleClickIntervalMs()) return false;
    s.onItsWay.insert(id);
    s.last = id;
    s.lastAtMs = now;
    s.any = true;
    return true;
}

void RemovalGuard::settled(const std::string& id) {
    state_->onItsWay.erase(id);
}

bool RemovalGuard::alreadyGone(const std::exception_ptr& failure) {
    if (!failure) return false;
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException& e) {
        return e.status == 404;
    } catch (...) {
        return false;
    }
}

}  // namespace korvanta
