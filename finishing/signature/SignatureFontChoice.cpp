/*
 * Reading leaves a pending draw pending; editableItemId replaces it with the ID it names.
 */
#include "finishing/signature/SignatureFontChoice.h"

#include "finishing/signature/SignatureMask.h"

int SignatureFontChoice::itemId() const
{
    return drawPending ? startingSignatureFontItemId (draw) : id;
}

int& SignatureFontChoice::editableItemId()
{
    id = itemId();
    drawPending = false;
    return id;
}
