#include "account_commands.h"

#include "protocol/api_errors.h"
#include "protocol/humanize_error.h"
#include "services/api/sharing_api.h"

namespace korvanta::account {

QString failureText(const std::exception_ptr& failure) {
    // A refused sharing call carries its request's label, its status and the
    // server's raw reply: worded by its status like every other call's.
    try {
        if (failure) std::rethrow_exception(failure);
    } catch (const SharingApiException& refused) {
        return QString::fromStdString(
            protocol::humanizeError(ApiException(refused.label, refused.status, refused.body)));
    } catch (...) {
    }
    return QString::fromStdString(protocol::humanizeError(failure));
}

}  // namespace korvanta::account
