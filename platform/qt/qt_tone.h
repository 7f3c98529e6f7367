// Tones on the default audio output. Silent, without error, where there is no audio
// device or the program was built without audio support.
#pragma once

#include "platform/pm_types.h"

// Plays a square wave of `frequency` Hz for `duration_ms` and returns when it is over.
// Input stays queued meanwhile.
void play_tone(ULONG frequency, ULONG duration_ms);
