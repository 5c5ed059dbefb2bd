#pragma once

#include "app/shell/saving/SaveTarget.h"

/** Hands the painting back to the host through the exchange files: the result in
    the host's layout with the settings text, then the marker file, and quits. A
    result of other dimensions than the host's image is refused. An ending on
    SIGTERM waits until the whole result is written. */
class HostExchangeSaveTarget : public SaveTarget
{
public:
    using SaveTarget::SaveTarget;
    bool save() override;
};
