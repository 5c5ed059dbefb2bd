#include "widgets/bridge/SxTabPage.h"

SxTabPage::SxTabPage (int pageStyle, int pageIndex)
    : SxUIComponent ("tabPage"), style (pageStyle), index (pageIndex)
{
    setOwnedElsewhere (*this);
    setComponentID (juce::String (pageIndex));
    setBounds (0, 0, 256, 1000);
    setVisible (pageIndex == 0);
}
