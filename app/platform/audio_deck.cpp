#include "platform/audio_deck.h"

// The interface's signals are generated into this library; the engine behind
// it (libmpv) lives with the audio code, tests use a scripted fake.
