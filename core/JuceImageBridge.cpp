#include "core/JuceImageBridge.h"
