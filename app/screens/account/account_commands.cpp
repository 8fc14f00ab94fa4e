#include "account_commands.h"

namespace korvanta::account {

QString failureText(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return QString::fromStdString(error.what());
    } catch (...) {
        return QStringLiteral("Something went wrong. Please try again.");
    }
}

}  // namespace korvanta::account
