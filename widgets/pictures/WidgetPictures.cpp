/*
 * Passes the built-in picture table and its length to the embedded image store.
 */
#include "widgets/pictures/WidgetPictures.h"

void registerWidgetPictures()
{
    int count = 0;
    const EmbeddedResource* table = getWidgetPictureTable (count);
    setEmbeddedImageTable (table, count);
}
