// Waiting without taking input: timers, painting and window-system events go on,
// while mouse and key input stays queued until the wait is over.
#pragma once

#include "platform/pm_types.h"

void pause_without_input(ULONG ms);
