#pragma once

// The protocol's messages and models for Qt code. Qt defines `slots` as a
// macro, and the round templates have a field of that name, so the protocol
// headers are read with the macro out of the way.

#pragma push_macro("slots")
#undef slots
#include "protocol/client_messages.h"
#include "protocol/library.h"
#include "protocol/playlist.h"
#include "protocol/room.h"
#include "protocol/server_messages.h"
#include "protocol/templates.h"
#pragma pop_macro("slots")
