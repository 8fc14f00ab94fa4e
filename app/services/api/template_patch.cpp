#include "services/api/template_patch.h"

#include "services/http/lenient_json.h"

namespace korvanta {

std::optional<std::string> conflictCode(const QByteArray& body) {
    return readLenient(body).string("code");
}

}  // namespace korvanta
