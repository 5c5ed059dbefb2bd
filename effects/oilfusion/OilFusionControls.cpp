/*
 * Hands the live look to the shared page builder; the null stroke-mix setting leaves that row out.
 */
#include "effects/oilfusion/OilFusionEffect.h"

void OilFusionEffect::createControls()
{
    OilFusionStyle::createControls (*this, oilFusion, getStrokeMixSetting());
}
