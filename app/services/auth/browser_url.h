#pragma once

#include <QUrl>

namespace korvanta {

// Addresses the server hands over to be opened in the system browser are
// opened only over https, or over plain http to this machine (a local
// development server). Anything else (file:, javascript:, a custom scheme,
// plain http elsewhere) could run or leak something the user never chose.
bool isSafeBrowserUrl(const QUrl& url);

}  // namespace korvanta
