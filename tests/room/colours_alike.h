#pragma once

#include <QColor>

#include <cstdlib>

namespace korvanta::testing {

// Equal to the eye: QML hands colours on in eight bits a channel, so a
// colour worked out in C++ comes back within one step of itself.
inline bool coloursAlike(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) <= 1 && std::abs(a.green() - b.green()) <= 1 &&
           std::abs(a.blue() - b.blue()) <= 1 && std::abs(a.alpha() - b.alpha()) <= 1;
}

}  // namespace korvanta::testing
