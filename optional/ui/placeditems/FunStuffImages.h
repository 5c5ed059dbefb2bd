#pragma once

#include <juce_graphics/juce_graphics.h>

class SxImageAlphaByte;
class SxImageRgbaBytes;

// The pictures of the placed items. The content bundle holds them in its group
// "FunStuff": the nineteen panel pictures of the item table (registered by name in
// the shared binary resource index), the items' command buttons and bar, and the
// pictures to place.

/** The bundle group of the item pictures. */
inline constexpr const char* kFunStuffGroup = "FunStuff";

/** The number of pictures in the item table. */
inline constexpr int kFunStuffImageCount = 19;

/** The names of the item table, in its order. */
const char* const* getFunStuffImageNames();

/** Appends the nineteen pictures of the item table, in order, to the shared binary
    resource index: once per process, when their bytes could be read from the bundle.
    True when they are (or were already) registered; false while the bundle is
    missing (a later call tries again). */
bool registerFunStuffImages();

/** The bytes of the table entry of exactly that name (case counts) and their count;
    null and 0 for a name not in the table or a picture the bundle lacks. */
const void* findFunStuffImageData (const juce::String& name, int& size);

/** A new colour image decoded from the table entry (the caller owns it); null for a
    name not in the table or an entry without bytes. */
SxImageRgbaBytes* loadFunStuffColourImage (const juce::String& name);

/** A new grey image, (R + G + B) / 3 per pixel, decoded from the table entry (the
    caller owns it); null for a name not in the table or an entry without bytes. */
SxImageAlphaByte* loadFunStuffAlphaImage (const juce::String& name);

/** Any picture of the group ("butn_lock", "speech_bubble") as a framework image,
    decoded once and kept; the null image when the bundle lacks it. */
juce::Image getFunStuffPicture (const juce::String& name);
