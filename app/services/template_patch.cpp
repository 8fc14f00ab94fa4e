#include "services/template_patch.h"

#include "services/lenient_json.h"

namespace korvanta {

std::optional<std::string> conflictCode(const QByteArray& body) {
    return readLenient(body).string("code");
}

}  // namespace korvanta
