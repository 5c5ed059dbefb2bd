#pragma once

#include "optional/ui/newproject/SxNewProjectWizard.h"

/** The first picture of a project the new-project wizard asked for: for a colour
    background the size filled with the colour, for paper the size tiled with the
    paper texture from the content bundle ("ScrapbookPapers"), for a picture the
    picture itself at its own size (the decoded one the settings carry, else the
    file read through the photo loader). A new image (count 1), or null when the
    paper or the picture can't be had or the size can't be allocated. */
SxImageRgbaBytes* createNewProjectImage (const NewProjectSettings& settings);
