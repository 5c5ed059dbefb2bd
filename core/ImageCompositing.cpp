#include "core/ImageCompositing.h"
