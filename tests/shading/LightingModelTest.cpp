/*
 * Checks the lighting model behind the renderers: how a light's angles become a direction, how
 * prepareLights turns colours and strengths into intensities, ambient, scale and normalisation,
 * and how shadePixelDiffuse uses them. The intensities are derived state, so a change to a light
 * only takes effect after another prepareLights. Other tests cover copying, saving to and loading
 * from property sets with missing or extreme values, and the values a material derives when a
 * height field is bound.
 */
#include "shading/SxLight.h"
#include "shading/SxMaterial.h"
#include "shading/SxShading.h"

#include "core/raster/SxImageRgbaBytes.h"
#include "core/formats/SxPropertySet.h"
#include "imaging/SxImageAlphaFloat.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    // Leaves room for rounding in the sine, cosine and division steps.
    constexpr float kTol = 1.0e-5f;

    // The constructor takes only angles and colour, so type and strength are set afterwards. Type
    // 0 is a directional light and type 1 a glow.
    SxLight makeLight (int type, float az, float el, std::uint32_t colour, float strength)
    {
        SxLight l (az, el, colour);
        l.lightType = type;
        l.lightStrength = strength;
        return l;
    }
}

TEST (SxLightTest, DirectionFollowsAzimuthElevationAndModifiers)
{
    struct Case { float az, el, lower, upper, x, y, z; };
    // Sine and cosine of 45 degrees.
    const float h = std::sqrt (0.5f);
    // Azimuth counts whole turns, so 0.25 is 90 degrees, while elevation counts quarter turns, so
    // 1 is 90 degrees. The direction is (cos el cos az, cos el sin az, sin el). For the default
    // light, x = 0.7071 x cos (-135 deg) = -0.5.
    const Case cases[] = {
        { 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f },              // straight up
        { 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f },              // in the image plane along +x
        { 0.25f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f },             // a quarter turn towards +y
        { -0.375f, 0.5f, 0.0f, 1.0f, -0.5f, -0.5f, h },            // the default light: -135 deg, 45 deg
        { 0.0f, 0.5f, 0.5f, 0.5f, h, 0.0f, h },                    // equal modifiers fix 45 deg
        { 0.0f, 1.0f, 0.0f, 0.5f, h, 0.0f, h },                    // upper modifier halves the range
    };
    for (const auto& c : cases)
    {
        SxLight l (c.az, c.el, PackedArgb::fromArgb (255, 255, 255, 255));
        l.lightElevationLowerModifier = c.lower;
        l.lightElevationUpperModifier = c.upper;
        const auto d = l.direction();
        EXPECT_NEAR (d[0], c.x, kTol) << c.az << " " << c.el;
        EXPECT_NEAR (d[1], c.y, kTol);
        EXPECT_NEAR (d[2], c.z, kTol);
    }
    // The constructor alone must fill cachedDirection. Nothing calls direction() or prepareLights
    // here.
    SxLight def;
    EXPECT_NEAR (def.cachedDirection[0], -0.5f, kTol);
    EXPECT_NEAR (def.cachedDirection[2], h, kTol);
    EXPECT_EQ (PackedArgb::getAlpha (def.lightColor), 127);
    EXPECT_FALSE (def.selected);
}

TEST (SxShadingTest, PrepareLightsIntensitiesAmbientScaleAndDepth)
{
    SxShading s;
    s.clearLights();
    // Both lights share angle, colour and strength, so any difference in their intensities comes
    // from the type.
    s.lights.push_back (std::make_unique<SxLight> (makeLight (1, 0.0f, 0.5f, PackedArgb::fromArgb (255, 255, 128, 0), 0.5f)));
    s.lights.push_back (std::make_unique<SxLight> (makeLight (0, 0.0f, 0.5f, PackedArgb::fromArgb (255, 255, 128, 0), 0.5f)));
    s.ambientLight = PackedArgb::fromArgb (51, 255, 0, 255);
    auto img = sxAdopt (SxImageRgbaBytes::createBlank (2048, 512));
    s.prepareLights (img.get(), nullptr, false);

    // Glow light: colour intensities unscaled, overall 0.5 x 1 x 0.7.
    EXPECT_NEAR (s.lights[0]->intensity[0], 0.35f, kTol);
    EXPECT_NEAR (s.lights[0]->intensity[1], 1.0f, kTol);
    EXPECT_NEAR (s.lights[0]->intensity[2], 128.0f / 255.0f, kTol);
    // Directional light: colours x 0.6667, overall 0.3333.
    EXPECT_NEAR (s.lights[1]->intensity[0], 0.5f * 0.5f / 0.75f, kTol);
    EXPECT_NEAR (s.lights[1]->intensity[1], 0.5f / 0.75f, kTol);
    EXPECT_NEAR (s.lights[1]->intensity[3], 0.0f, kTol);

    // The alpha of the ambient colour is its strength: 51 / 255 = 0.2. It also multiplies the
    // channels, so full red gives 0.2 and green stays 0.
    EXPECT_NEAR (s.ambientIntensity[0], 0.2f, kTol);
    EXPECT_NEAR (s.ambientIntensity[1], 0.2f, kTol);
    EXPECT_NEAR (s.ambientIntensity[2], 0.0f, kTol);
    // The scale matches 2048 / 1024.
    EXPECT_FLOAT_EQ (s.imageScale, 2.0f);
    EXPECT_FLOAT_EQ (s.depth, 0.1f);
    EXPECT_FLOAT_EQ (s.imageSize[0], 2048.0f);
    EXPECT_FLOAT_EQ (s.imageSize[1], 512.0f);
    // Stays at 1 because the last argument of prepareLights did not ask for normalisation.
    EXPECT_FLOAT_EQ (s.normalisation, 1.0f);
}

TEST (SxShadingTest, DiffuseShadingAndNormalisation)
{
    // One light straight up, full strength (k = 1 / 0.75): a normal facing it adds
    // intensity x 1 to each channel.
    SxShading s;
    s.clearLights();
    s.lights.push_back (std::make_unique<SxLight> (makeLight (0, 0.0f, 1.0f, PackedArgb::fromArgb (255, 255, 255, 255), 0.75f)));
    // Alpha 0 switches the ambient light off, although its colour is white.
    s.ambientLight = PackedArgb::fromArgb (0, 255, 255, 255);
    // Image and material may both be null. The light intensities do not depend on them.
    s.prepareLights (nullptr, nullptr, false);

    std::uint32_t px = PackedArgb::fromArgb (128, 100, 50, 0);
    s.shadePixelDiffuse (px, { 0.0f, 0.0f, 1.0f });
    EXPECT_EQ (PackedArgb::getRed (px), 100);
    EXPECT_EQ (PackedArgb::getGreen (px), 50);
    EXPECT_EQ (PackedArgb::getBlue (px), 0);
    EXPECT_EQ (PackedArgb::getAlpha (px), 224);   // 128/255 + 128/255 x 0.75 overall intensity

    // A normal facing away receives ambient only (0 here).
    px = PackedArgb::fromArgb (128, 100, 50, 0);
    s.shadePixelDiffuse (px, { 0.0f, 0.0f, -1.0f });
    // The negative dot product counts as no light. It neither darkens below the ambient level nor
    // lowers the alpha, which stays at 128.
    EXPECT_EQ (PackedArgb::getRed (px), 0);
    EXPECT_EQ (PackedArgb::getAlpha (px), 128);

    // With the test pixel lit to 64 exactly, normalisation is 1; dimmer light raises it.
    s.prepareLights (nullptr, nullptr, true);
    // The factor is 64 divided by the lit value of a grey 64 test pixel, here 64 / 64.
    EXPECT_FLOAT_EQ (s.normalisation, 1.0f);
    s.lights[0]->lightStrength = 0.375f;  // half: test pixel 32
    // Strength 0.375 gives k = 0.375 / 0.75 = 0.5, so the test pixel comes out at 32 and the
    // factor is 64 / 32 = 2. The call is needed again because the new strength is not seen before
    // it.
    s.prepareLights (nullptr, nullptr, true);
    EXPECT_FLOAT_EQ (s.normalisation, 2.0f);
}

TEST (SxShadingTest, NoLightNoAmbientGivesBlackTestPixelAndFiniteFactor)
{
    SxShading s;
    s.clearLights();
    s.ambientLight = PackedArgb::fromArgb (0, 255, 255, 255);
    s.depthScale = 0.0f;                   // would divide the depth by zero
    // The test pixel comes out black here, so the factor would be 64 / 0. It has to fall back to
    // 1.
    s.prepareLights (nullptr, nullptr, true);
    std::uint32_t px = PackedArgb::fromArgb (255, 64, 64, 64);
    s.shadePixelDiffuse (px, { 0.0f, 0.0f, 1.0f });
    EXPECT_EQ (px & 0xffffff00u, 0u);
    EXPECT_TRUE (std::isfinite (s.normalisation));
    EXPECT_FLOAT_EQ (s.normalisation, 1.0f);
    EXPECT_TRUE (std::isfinite (s.depth));
}

TEST (SxShadingTest, CopyDeepCopiesLightsAndClearsSelection)
{
    SxShading a;
    // A new shading already has one light, so this one gets index 1.
    a.lights.push_back (std::make_unique<SxLight> (0.1f, 0.2f, PackedArgb::fromArgb (10, 20, 30, 40)));
    a.lights[0]->selected = false;
    a.lights[1]->selected = true;
    a.caustic = 0.4f;
    a.depth = 0.7f;
    // A derived value, set by hand to show below that copying does not carry it over.
    a.ambientIntensity = { 1.0f, 1.0f, 1.0f, 1.0f };

    SxShading b (a);
    ASSERT_EQ (b.lights.size(), 2u);
    // Each copy owns its lights. Shared pointers would let a change in one shading show up in the
    // other.
    EXPECT_NE (b.lights[1].get(), a.lights[1].get());
    EXPECT_FALSE (b.lights[0]->selected);
    EXPECT_FALSE (b.lights[1]->selected);
    EXPECT_FLOAT_EQ (b.lights[1]->azimuth, 0.1f);
    EXPECT_EQ (b.lights[1]->lightColor, PackedArgb::fromArgb (10, 20, 30, 40));
    EXPECT_FLOAT_EQ (b.caustic, 0.4f);
    EXPECT_FLOAT_EQ (b.depth, 0.7f);
    // The copy starts with zero ambient intensity, so it needs its own prepareLights before
    // shading.
    EXPECT_FLOAT_EQ (b.ambientIntensity[0], 0.0f);

    SxShading c;
    c = a;
    EXPECT_EQ (c.lights.size(), 2u);
    // Self-assignment must not clear the light list before reading from it.
    c = c;
    EXPECT_EQ (c.lights.size(), 2u);
}

TEST (SxShadingTest, KeysRoundTripAndReplaceLights)
{
    SxShading saved;
    // Removes the default light so that the indices match the loop below.
    saved.clearLights();
    saved.ambientLight = PackedArgb::fromArgb (12, 34, 56, 78);
    saved.caustic = 0.25f;
    saved.highlightWidth = 0.5f;
    saved.edgeIlliminate = true;
    saved.illuminateAsTranslucent = true;
    // The two lights differ in azimuth, blue, type and selection, so a swapped order or a light
    // loaded twice would be noticed.
    for (int i = 0; i < 2; ++i)
    {
        auto l = std::make_unique<SxLight> (0.125f * (float) (i + 1), 0.75f, PackedArgb::fromArgb (200, 10, 20, 30 + i));
        l->lightType = i;
        l->lightStrength = 0.625f;
        l->shadowColor = PackedArgb::fromArgb (100, 1, 2, 3);
        l->shadowStrength = 0.5f;
        l->shadowHeight = 12.5f;
        l->shadowRadius = 3.0f;
        l->featherDistance = 0.25f;
        l->selected = i == 1;
        l->lightElevationLowerModifier = 0.125f;
        l->lightElevationUpperModifier = 0.875f;
        // Ownership moves into the list, so l is empty from here on.
        saved.lights.push_back (std::move (l));
    }
    SxPropertySet set;
    saved.saveToPropertySet (set, "SxShading");

    SxShading loaded;
    // Three lights against two saved ones: loading has to replace the list, not append to it or
    // only overwrite its start.
    for (int i = 0; i < 2; ++i)
        loaded.lights.push_back (std::make_unique<SxLight>());
    ASSERT_EQ (loaded.lights.size(), 3u);
    loaded.loadFromPropertySet (set, "SxShading");

    EXPECT_EQ (loaded.ambientLight, saved.ambientLight);
    EXPECT_FLOAT_EQ (loaded.caustic, 0.25f);
    EXPECT_FLOAT_EQ (loaded.highlightWidth, 0.5f);
    EXPECT_TRUE (loaded.edgeIlliminate);
    EXPECT_TRUE (loaded.illuminateAsTranslucent);
    ASSERT_EQ (loaded.lights.size(), 2u);
    for (int i = 0; i < 2; ++i)
    {
        const SxLight& a = *saved.lights[(size_t) i];
        const SxLight& b = *loaded.lights[(size_t) i];
        EXPECT_EQ (b.lightType, a.lightType);
        EXPECT_FLOAT_EQ (b.azimuth, a.azimuth);
        EXPECT_FLOAT_EQ (b.elevation, a.elevation);
        EXPECT_EQ (b.lightColor, a.lightColor);
        EXPECT_FLOAT_EQ (b.lightStrength, a.lightStrength);
        EXPECT_EQ (b.shadowColor, a.shadowColor);
        EXPECT_FLOAT_EQ (b.shadowStrength, a.shadowStrength);
        EXPECT_FLOAT_EQ (b.shadowHeight, a.shadowHeight);
        EXPECT_FLOAT_EQ (b.shadowRadius, a.shadowRadius);
        EXPECT_FLOAT_EQ (b.featherDistance, a.featherDistance);
        // Saving keeps the selection, unlike copying.
        EXPECT_EQ (b.selected, a.selected);
        EXPECT_FLOAT_EQ (b.lightElevationLowerModifier, a.lightElevationLowerModifier);
        EXPECT_FLOAT_EQ (b.lightElevationUpperModifier, a.lightElevationUpperModifier);
    }

    // The stored value is one XML document holding the nested light documents.
    EXPECT_TRUE (set.getValue ("SxShading").startsWith ("<?xml"));
}

TEST (SxShadingTest, LoadingMissingOrSparseData)
{
    // No child: nothing changes, the light list included.
    SxShading s;
    s.caustic = 0.5f;
    SxPropertySet empty;
    s.loadFromPropertySet (empty, "SxShading");
    EXPECT_FLOAT_EQ (s.caustic, 0.5f);
    ASSERT_EQ (s.lights.size(), 1u);
    EXPECT_TRUE (s.lights[0]->selected);

    // A child with only a light count and one light missing its colour alpha.
    SxPropertySet lightSet;
    lightSet.setFloat ("lightColor.red", 300.0f);   // low 8 bits: 44
    lightSet.setFloat ("lightColor.green", 7.9f);   // truncated: 7
    SxPropertySet child;
    // The count promises two lights but only light0 is stored. The count decides how many are
    // created.
    child.setInt ("lightCount", 2);
    child.setValue ("light0", lightSet.createXml().get());
    SxPropertySet parent;
    parent.setValue ("SxShading", child.createXml().get());
    s.loadFromPropertySet (parent, "SxShading");
    ASSERT_EQ (s.lights.size(), 2u);
    // Within a child that is present, a missing key reads as zero, so the light does not keep its
    // default alpha of 127.
    EXPECT_EQ (PackedArgb::getAlpha (s.lights[0]->lightColor), 0);
    EXPECT_EQ (PackedArgb::getRed (s.lights[0]->lightColor), 44);
    EXPECT_EQ (PackedArgb::getGreen (s.lights[0]->lightColor), 7);
    EXPECT_FLOAT_EQ (s.lights[0]->lightStrength, 0.0f);
    // The exception to the zero rule: without this key the modifier is 1, which keeps the full
    // elevation range.
    EXPECT_FLOAT_EQ (s.lights[0]->lightElevationUpperModifier, 1.0f);
    EXPECT_EQ (PackedArgb::getAlpha (s.lights[1]->lightColor), 127);   // missing child: defaults
    EXPECT_FALSE (s.lights[1]->selected);
    // The same zero rule holds for the shading's own keys, whereas a missing child left them
    // untouched above.
    EXPECT_EQ (PackedArgb::getAlpha (s.ambientLight), 0);
    EXPECT_FLOAT_EQ (s.highlightWidth, 0.0f);

    // Negative and absurd counts: no lights, no unbounded allocation.
    for (int count : { -3, 0, 2000000000 })
    {
        SxPropertySet c2;
        c2.setInt ("lightCount", count);
        SxPropertySet p2;
        p2.setValue ("SxShading", c2.createXml().get());
        s.loadFromPropertySet (p2, "SxShading");
        // The list still holds two lights before the first round, so a load that ignored a bad
        // count would fail here.
        EXPECT_LE (s.lights.size(), 1u) << count;
    }
}

TEST (SxMaterialTest, BindHeightFieldDerivesSpecularAndScale)
{
    SxMaterial m;
    m.bindHeightField (nullptr, true);
    // Without a field the scale falls back to 1, while the height mode flag is still taken over.
    EXPECT_FLOAT_EQ (m.scale, 1.0f);
    EXPECT_TRUE (m.heightMode);
    // This exponent and the gain below are the two constants in the expected bump shade formula of
    // the height lighting tests.
    EXPECT_FLOAT_EQ (m.specularExponent, 17.015625f);
    EXPECT_FLOAT_EQ (m.specularGain, 1.875f);

    SxImageAlphaFloat field (2048, 1024);
    // Must be set before binding, which derives the exponent and gain from the roughness. At 0 the
    // highlight is tighter and stronger.
    m.roughness = 0.0f;
    m.bindHeightField (&field, false);
    EXPECT_FLOAT_EQ (m.scale, 2.0f);
    // The material stores the address and makes no copy, so a bound field has to live as long as
    // it is used.
    EXPECT_EQ (m.heightField, &field);
    EXPECT_NEAR (m.specularExponent, 81.0f, 1e-3f);
    EXPECT_FLOAT_EQ (m.specularGain, 3.0f);
}
