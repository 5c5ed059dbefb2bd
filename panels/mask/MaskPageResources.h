#pragma once

// The selective-mask tip pages ("SelectiveMask_WizardPage_01" .. "_03", JPEGs of
// 1360 x 954) as a resource group of their own, with the lookups of the main
// picture table: by name, as a memory block, decoded, as grey, and cached. The
// pages are drawn at build time into the content bundle; their bytes are read
// from it once and kept for the run.

#include <juce_graphics/juce_graphics.h>

#include <memory>

class SxImageAlphaByte;
class SxImageRgbaBytes;

/** The bundle group that holds the tip pages. */
inline constexpr const char* kMaskTipPageGroup = "SelectiveMaskTips";

/** The page's bytes and count (name case ignored, table order 01, 03, 02); false,
    null and 0 when there is no such page. */
bool lookupMaskPageResource (const juce::String& name, const void*& data, int& size);

/** A copy of the page whose resource name comes from the file name ("SelectiveMask
    WizardPage 03.jpg" finds "SelectiveMask_WizardPage_03"); null when absent or empty. */
std::unique_ptr<juce::MemoryBlock> getMaskPageResourceBlock (const juce::String& fileName);

/** The page decoded (owned by the caller), or null. */
SxImageRgbaBytes* loadMaskPageImage (const juce::String& name);

/** The page decoded into (R + G + B) / 3 per pixel (owned by the caller), or null. */
SxImageAlphaByte* loadMaskPageAlphaImage (const juce::String& name);

/** The page from the shared colour cache, decoded on first use (borrowed), or null. */
SxImageRgbaBytes* getCachedMaskPageImage (const juce::String& name);

/** The page from the shared grey cache, decoded on first use (borrowed), or null. */
SxImageAlphaByte* getCachedMaskPageGrayImage (const juce::String& name);

/** The page as a framework image (invalid when absent), for the tip panel. */
juce::Image getMaskPageImage (const juce::String& name);
