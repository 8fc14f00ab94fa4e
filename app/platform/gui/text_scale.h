#pragma once

namespace korvanta {

// The user's text size setting as a factor (1.0 = normal). Windows keeps it
// under "Make text bigger"; elsewhere there is no such setting and it is 1.0.
double systemTextScale();

}  // namespace korvanta
