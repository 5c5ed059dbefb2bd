#include "core/ImageDrawing.h"
