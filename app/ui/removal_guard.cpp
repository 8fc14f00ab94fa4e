#include "removal_guard.h"

#include "protocol/api_errors.h"

namespace korvanta {

bool RemovalGuard::admit(const std::string& id) {
    if (id.empty()) return false;
    return state_->onItsWay.insert(id).second;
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
