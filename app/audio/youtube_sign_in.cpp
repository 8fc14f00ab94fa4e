#include "audio/youtube_sign_in.h"
