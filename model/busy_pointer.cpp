/*
 * Holds the one pair of pointer functions that every busy scope consults; installing again
 * replaces both.
 */
#include "model/busy_pointer.h"

busy_pointer_hooks busy_hooks;

void install_busy_pointer(void (*show_busy)(), void (*show_idle)()) {
    busy_hooks.show_busy = show_busy;
    busy_hooks.show_idle = show_idle;
}
