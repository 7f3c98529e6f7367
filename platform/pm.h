// The whole platform subset: types, constants, drawing and window operations.
#pragma once

#include "platform/pm_constants.h"
#include "platform/pm_gpi.h"
#include "platform/pm_types.h"
#include "platform/pm_win.h"
