#pragma once

// The template models name a member "slots", which Qt's keyword macro of the
// same name would erase when a Qt header came first. Include them through
// here from Qt code.
#ifdef slots
#pragma push_macro("slots")
#undef slots
#include "protocol/templates.h"
#pragma pop_macro("slots")
#else
#include "protocol/templates.h"
#endif
