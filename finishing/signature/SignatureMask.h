#pragma once

#include "finishing/signature/SignatureSettings.h"

#include "core/system/SxSmartPtr.h"

#include <juce_graphics/juce_graphics.h>

class SxImageAlphaByte;

/* The signature as a mask: typed text set in an installed font and fitted to the
   placement's box, or the drawn strokes stamped with a round brush. */

/** The font a typed signature falls back to when its font is not installed. */
constexpr const char* kDefaultSignatureFont = "DejaVu Sans";

/** The installed font names, sorted, enumerated once per process (font item ID i
    is entry i - 1). */
const juce::StringArray& installedSignatureFonts();

/** The font item ID a new signature starts with, from r in [0, 1): 0 (the default
    font) or an installed font that draws Latin letters. A symbol or dingbat font
    would draw nothing, or signs, for the name. */
int startingSignatureFontItemId (float r);

/** How many times this process has surveyed the installed fonts for
    startingSignatureFontItemId: 0 until the first call, then 1. */
int signatureFontSurveyCount();

/** The font item ID of an installed font name, or 0 when it is not installed. */
int signatureFontItemId (const juce::String& fontName);

/** The font of a font item ID: the installed font for IDs 1 .. n; the default font
    for 0 (no choice); for any other ID the default font too, with a message naming
    both in message. The default is kDefaultSignatureFont, or the framework's sans
    serif font when that is missing (also with a message). */
juce::Font signatureFontForItem (int itemId, float height, juce::String* message);

/** The largest height, from 3550 down by steps of 5 %, at which the lines (split at
    CR, LF or CR LF, spaced lineFactor x height) fit below 95 % of the box on both
    axes; the last height whose next step would be 7 or less when none fits. */
float fitSignatureFontHeight (const juce::Font& font, const juce::StringArray& lines, float lineFactor, int width, int height);

/** The signature mask at width x height (the caller's reference), or null for a size
    below 1 or above 64 megapixels. Typed: the text in the chosen font, fitted to the box,
    aligned, from the top, its ink whole inside the mask (set smaller, down to a pixel's
    height, and moved inside where glyphs reach past their advances or the text is too
    long for the fitted height); solid glyphs give 170. Drawn: the strokes scaled from the
    700 x 250 frame, smoothed and stamped at 255. fontMessage receives the font
    fallback message, if any. */
SxRef<SxImageAlphaByte> makeSignatureMask (const SignatureSettings& settings, int width, int height, juce::String* fontMessage);
