/*
 * Moves pen-contour settings to and from a property set and fills them with random or preset
 * looks. Two key tables drive saving and loading, one for every style and one for painted strokes,
 * while the colour travels beside them as four integers. Loading applies a table first and then
 * corrects the fields whose limits the table does not state. Save and load need the same
 * paintedStrokes flag, since the ink style removes the painted keys and loads fixed values in
 * their place.
 */
#include "finishing/contours/TrattoSettings.h"

#include "layers/SettingKeyTable.h"

#include "core/formats/SxPropertySet.h"
#include "core/system/SharedRandom.h"

#include <algorithm>
#include <cmath>

namespace
{
    using S = TrattoSettings;

    // Works on its own copy of the key, so it can wrap an entry right inside the table's
    // initialiser.
    SettingKey<S> clamped (SettingKey<S> key, double minimum, double maximum)
    {
        key.minimum = minimum;
        key.maximum = maximum;
        return key;
    }

    /** The keys every style writes, in order (the colour's four keys follow "opacity"). */
    const SettingKeyTable<S>& contourKeys()
    {
        // Built on first use and shared afterwards. Only "lostEdges" has limits here, so an edge
        // type outside 0..6 is kept as read.
        static const SettingKeyTable<S> table { {
            { "edgeType", settingMember<S, &S::edgeType>, StoredAs::integer },
            { "opacity", settingMember<S, &S::opacity>, StoredAs::real },
            { "detail", settingMember<S, &S::detail>, StoredAs::real },
            { "radius", settingMember<S, &S::radius>, StoredAs::real },
            { "extraDetail", settingMember<S, &S::extraDetail>, StoredAs::real },
            { "whitePoint", settingMember<S, &S::whitePoint>, StoredAs::real },
            { "thickness", settingMember<S, &S::thickness>, StoredAs::real },
            { "blobRemoval", settingMember<S, &S::blobRemoval>, StoredAs::real },
            { "smoothing", settingMember<S, &S::smoothing>, StoredAs::real },
            { "outlineSize", settingMember<S, &S::outlineSize>, StoredAs::real },
            { "tensorSmoothing", settingMember<S, &S::tensorSmoothing>, StoredAs::real },
            clamped ({ "lostEdges", settingMember<S, &S::lostEdges>, StoredAs::real }, 0.0, 1.0),
        } };
        return table;
    }

    /** The keys only the painted-stroke style writes. */
    const SettingKeyTable<S>& paintedStrokeKeys()
    {
        // The pigment mode and the seed carry no limits here; loadTrattoSettings clamps them after
        // the table has run.
        static const SettingKeyTable<S> table { {
            { "pigmentMode", settingMember<S, &S::pigmentMode>, StoredAs::integer },
            { "brokenStrokes", settingMember<S, &S::brokenStrokes>, StoredAs::real },
            { "brushTexture", settingMember<S, &S::brushTexture>, StoredAs::real },
            clamped ({ "strokeDensity", settingMember<S, &S::strokeDensity>, StoredAs::real }, 0.0, 1.0),
            { "contourSeed", settingMember<S, &S::contourSeed>, StoredAs::integer, (double) kDefaultContourSeed },
        } };
        return table;
    }

    // Red, green, blue, alpha: the channel arrays in save and load use this order, whereas
    // PackedArgb::fromArgb takes alpha first.
    const char* const colourKeys[4] = { "strokeColor.red", "strokeColor.green", "strokeColor.blue", "strokeColor.alpha" };
}

void saveTrattoSettings (const TrattoSettings& settings, SxPropertySet& set, bool paintedStrokes)
{
    auto& s = const_cast<TrattoSettings&> (settings);   // the table locates fields through a mutable owner
    contourKeys().save (s, set);
    const int channels[4] = { PackedArgb::getRed (settings.strokeColor), PackedArgb::getGreen (settings.strokeColor),
                              PackedArgb::getBlue (settings.strokeColor), PackedArgb::getAlpha (settings.strokeColor) };
    for (int c = 0; c < 4; ++c)
        set.setInt (colourKeys[c], channels[c]);

    // The set may still hold painted values from an earlier save, so the ink style removes them
    // instead of just leaving them unwritten.
    if (paintedStrokes)
        paintedStrokeKeys().save (s, set);
    else
        for (const auto& key : paintedStrokeKeys().keys)
            set.removeValue (key.key);
}

void loadTrattoSettings (TrattoSettings& settings, const SxPropertySet& set, bool paintedStrokes)
{
    contourKeys().load (settings, set);
    int channels[4] = {};
    // A missing channel reads 0, so a set without colour keys yields transparent black, with which
    // solid ink draws nothing. Values beyond a byte are clamped before the cast, which would
    // otherwise wrap 256 to 0.
    for (int c = 0; c < 4; ++c)
        channels[c] = std::clamp (set.getIntValue (colourKeys[c], 0), 0, 255);
    settings.strokeColor = PackedArgb::fromArgb ((std::uint8_t) channels[3], (std::uint8_t) channels[0],
                                                 (std::uint8_t) channels[1], (std::uint8_t) channels[2]);

    // Set before the early return so that the ink style gets it too; the painted style repeats it
    // below because its table has just read the stored value.
    settings.brokenStrokes = 0.0f;
    if (! paintedStrokes)
    {
        settings.pigmentMode = 2;
        settings.brushTexture = 0.0f;
        settings.strokeDensity = 0.0f;
        settings.contourSeed = kDefaultContourSeed;
        return;
    }
    paintedStrokeKeys().load (settings, set);
    settings.brokenStrokes = 0.0f;
    // Stored numbers outside the known modes move to the nearest one: 5 becomes solid colour, -1
    // becomes paint colour.
    settings.pigmentMode = std::clamp (settings.pigmentMode, 0, 2);
    settings.contourSeed = std::clamp (settings.contourSeed, 1, 1000001);
    // Read a second time because a missing texture means 0.3 in the painted style, not 0. A stored
    // 1.7 becomes 1, and a value that is not finite becomes 0.
    const double texture = set.getDoubleValue ("brushTexture", 0.3);
    settings.brushTexture = std::isfinite (texture) ? std::clamp ((float) texture, 0.0f, 1.0f) : 0.0f;
}

// Leaves the opacity, the stroke colour and the stroke density as they are; callers that want them
// reset must do so themselves.
void randomizeTrattoSettings (TrattoSettings& settings)
{
    // Scales one generator value and shifts it: 0.5 with a span of 0.6 and a low end of 0.2 gives
    // 0.5, while the white point's 0.4 and 0.1 give 0.3.
    const auto draw = [] (float span, float low) { return systemRandomFloat() * span + low; };
    settings.edgeType = 6;
    settings.tensorSmoothing = 0.3f;
    settings.pigmentMode = 2;
    settings.brokenStrokes = 0.0f;
    settings.brushTexture = 0.0f;
    settings.contourSeed = kDefaultContourSeed;
    // The draws take successive values from a shared generator, so reordering these lines or
    // adding one between them changes the look a given generator state produces.
    settings.detail = draw (0.6f, 0.2f);
    settings.radius = draw (0.6f, 0.2f);
    settings.extraDetail = draw (0.6f, 0.2f);
    settings.whitePoint = draw (0.4f, 0.1f);
    settings.thickness = draw (0.6f, 0.2f);
    settings.blobRemoval = draw (0.6f, 0.2f);
    settings.smoothing = draw (0.6f, 0.2f);
    settings.outlineSize = draw (0.6f, 0.2f);
    settings.lostEdges = draw (0.5f, 0.1f);
}

// The common values are set first and the switch fills in or overrides the rest; look 3 thus
// replaces pigment mode 0 with 1. The seed and the settings of the other extractions are not
// touched.
void applyContourPreset (TrattoSettings& settings, int number)
{
    settings.edgeType = 6;
    settings.tensorSmoothing = 0.3f;
    settings.strokeColor = PackedArgb::fromArgb (255, 65, 39, 24);
    settings.strokeDensity = 0.3f;
    settings.brokenStrokes = 0.0f;
    settings.pigmentMode = 0;
    switch (number)
    {
        case 2:  settings.opacity = 0.85f; settings.smoothing = 0.48f; settings.outlineSize = 0.45f;
                 settings.lostEdges = 0.6f; settings.brushTexture = 0.85f; break;
        case 3:  settings.opacity = 0.9f; settings.smoothing = 0.4f; settings.outlineSize = 0.7f;
                 settings.lostEdges = 0.4f; settings.brushTexture = 0.3f; settings.pigmentMode = 1; break;
        // Number 1 and unknown numbers end up here, so a caller always gets a complete look.
        default: settings.opacity = 0.65f; settings.smoothing = 0.35f; settings.outlineSize = 0.25f;
                 settings.lostEdges = 0.65f; settings.brushTexture = 0.3f; break;
    }
}
