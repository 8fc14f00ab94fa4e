#pragma once

// The view harness moved to screen_harness.h; this name stays until the
// tests that include it have moved too.
#include "screen_harness.h"
