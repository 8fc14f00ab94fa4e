#pragma once

// The template models, for the REST clients that send and read them.
#include "protocol/templates.h"
