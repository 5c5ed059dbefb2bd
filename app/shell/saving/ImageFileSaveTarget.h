#pragma once

#include "app/shell/saving/SaveTarget.h"

/** Writes the painting to an image file: the batch destination's first free name
    in a batch run, else a file the user picks. A name without an ending takes the
    photo's; the photo's transparent parts stay transparent. A batch run's failure
    sets its exit code and says why on stderr. */
class ImageFileSaveTarget : public SaveTarget
{
public:
    using SaveTarget::SaveTarget;
    bool save() override;
};
