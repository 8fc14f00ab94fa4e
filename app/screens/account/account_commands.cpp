#include "account_commands.h"

#include "protocol/humanize_error.h"

namespace korvanta::account {

QString failureText(const std::exception_ptr& failure) {
    return QString::fromStdString(protocol::humanizeError(failure));
}

}  // namespace korvanta::account
