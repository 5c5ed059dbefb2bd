#include "core/ImageSampling.h"
