#pragma once

#include "imaging/FractalNoise.h"

#include <juce_core/juce_core.h>

class SxPropertySet;

/**
    The settings of one paper crease or fold laid along one line segment.

    Its owner keeps a list of these beside a list of SxSegment: element i of the one
    belongs to element i of the other. The crease tool creates, copies, edits and
    deletes records through that pair of lists; the paper-crease renderer reads the
    settings, keeps its per-crease working values in the record and draws the
    crease's noise from the record's own noise object.

    Stored form: a nested property set under one key of the owner's set, holding
    the eight settings under their field names. "mCreaseType", "mWayup" and "mSeed"
    are integers; "mDepth", "mWidth", "mFrequency", "mUneven" and "mBumps" are
    floats written as the text of a double. The noise object and the working values
    are not stored. A plain value: copying copies every field, noise tables and
    working values included; it owns no heap memory.
*/
class SxCreaseData
{
public:
    /** The crease styles (the editor's "Crease" and "Fold" segments, in that order). */
    enum CreaseType { crease = 0, fold = 1 };

    /** The fold directions (the editor's "Down" and "Up" segments, in that order). */
    enum Direction { down = 0, up = 1 };

    /** The default settings; the working values are left unset (zero). */
    SxCreaseData();
    SxCreaseData (const SxCreaseData&) = default;
    SxCreaseData& operator= (const SxCreaseData&) = default;
    virtual ~SxCreaseData() = default;

    /** Stores the eight settings as a nested set under the key of the given set. */
    virtual void saveToPropertySet (SxPropertySet& set, const juce::String& key) const;

    /** Reads the eight settings from the nested set under the key. A key missing
        from the nested set reads as 0 (not as the default); when the given set holds
        no nested set under the key, the record is left unchanged. The noise object
        and the working values are never touched. */
    virtual void loadFromPropertySet (const SxPropertySet& set, const juce::String& key);

    //==============================================================================
    int mCreaseType = fold;        ///< CreaseType
    float mDepth = 0.5f;           ///< 0 … 1, the editor's "Depth"
    float mWidth = 0.25f;          ///< 0 … 1, the editor's "Width"
    int mWayup = down;             ///< Direction
    float mFrequency = 50.0f;      ///< noise scale: the renderer's cell size is mFrequency / 25 x 0.5
    int mSeed = 5;                 ///< noise seed offset: the renderer seeds base seed + mSeed x 33
    float mUneven = 0.25f;         ///< 0 … 1, the editor's "Crinkle"
    float mBumps = 0.65f;          ///< bump amount (not offered by the editor)

    /** The crease's value noise (seed 200); the renderer re-seeds it and sets its
        cell size and octave count before drawing. */
    FractalNoise noise { 200 };

    /** The renderer's working values, filled before drawing. */
    struct Working
    {
        float inverseLength = 0.0f;
        float length = 0.0f;
        float direction = 0.0f;            ///< +1 up, -1 down
        float normalX = 0.0f, normalY = 0.0f;
        float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;   ///< the segment's ends
    };
    Working working;
};
