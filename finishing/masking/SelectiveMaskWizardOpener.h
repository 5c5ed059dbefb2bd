#pragma once

// The selective-mask wizard opener is declared with the layer model, below the
// painting effects and the finishing layers that both open it.
#include "layers/mask/SelectiveMaskWizardOpener.h"
