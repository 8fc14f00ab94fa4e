#include "platform/pcm_source.h"

// The source interface's signals are generated here.
