#pragma once

// The row-band runner lives in core so the compositing kernels there use it too.
#include "core/system/RowBands.h"
