#include "audio/player_seams.h"

// The driver interface's signals are generated here.
