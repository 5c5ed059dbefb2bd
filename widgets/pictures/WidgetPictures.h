#pragma once

#include "core/store/EmbeddedResources.h"

/** The toolkit's pictures, drawn at build time by velmoria_widget_pictures. */
const EmbeddedResource* getWidgetPictureTable (int& count);

/** Hands the toolkit's pictures to the embedded picture table (setEmbeddedImageTable). */
void registerWidgetPictures();
