#pragma once

#include <QString>

namespace korvanta::testing {

class World;

// A linked Apple Music library for `userId` with one evening playlist (two
// of its songs unavailable), so the Apple Music views have something to show
// and queue against a demo server.
void seedAppleMusicDemo(World& world, const QString& userId);

}  // namespace korvanta::testing
