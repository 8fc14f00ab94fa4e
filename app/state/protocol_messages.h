#pragma once

// The protocol's messages and models, as the state and the session read them.
#include "protocol/client_messages.h"
#include "protocol/library.h"
#include "protocol/playlist.h"
#include "protocol/room.h"
#include "protocol/server_messages.h"
#include "protocol/templates.h"
