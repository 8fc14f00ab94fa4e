#pragma once

#include "fake_http_transport.h"

#include <string>
#include <vector>

namespace korvanta::testing {

// Each queue upload the server was sent, as "<file name>@<insertAt>"
// ("end" without a place), in the order sent.
inline std::vector<std::string> uploadPlacements(const FakeHttpTransport& http) {
    std::vector<std::string> out;
    for (const auto& r : http.requests()) {
        std::string at = "end";
        for (const auto& f : r.multipart->fields)
            if (f.first == "insertAt") at = f.second.toStdString();
        out.push_back(r.multipart->file.fileName.toStdString() + "@" + at);
    }
    return out;
}

}  // namespace korvanta::testing
