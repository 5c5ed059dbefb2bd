#pragma once

#include "app/shell/saving/SaveTarget.h"

/** Writes the painting over the photo a host passed on the command line (by its
    ending), then quits. */
class HostPhotoSaveTarget : public SaveTarget
{
public:
    using SaveTarget::SaveTarget;
    bool save() override;
};
