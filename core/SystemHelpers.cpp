#include "core/SystemHelpers.h"
