#pragma once

#include "../layers/PaintingScene.h"

#include <gtest/gtest.h>

/* What the effect render tests share: a fixture that paints over a nature photo with
   the built bundle, and the pixel measures their checks read. */

/** Renders of a 256 px nature photo with the built bundle; skipped without GL or photo. */
class NaturePhotoRender : public NaturePhotoPaintingTest
{
protected:
    /** The side of the nature photo the renders paint over. */
    static constexpr int photoSide = 256;

    NaturePhotoRender() : NaturePhotoPaintingTest (photoSide) {}
};

/** The built bundle is installed for the test; skipped without GL (no photo needed). */
class BundleRender : public ::testing::Test
{
protected:
    void SetUp() override;
};

/** A fresh instance of the prototype with a look drawn from fixed seeds, painting
    the whole picture at full opacity. */
std::unique_ptr<VelmoriaEffect> seededEffect (const VelmoriaEffect& prototype);

/** The Rec. 601 luminance of a packed pixel, 0 … 255. */
float luminance (uint32_t p);

/** Centre and area of the bright pixels (luminance above 160). */
struct BrightBlob
{
    double x = 0.0, y = 0.0;
    int area = 0;
};

BrightBlob brightBlob (const SxImageRgbaBytes& image);

/** A dark green-grey photo with a soft diagonal shading and one bright square. */
struct MarkerPhoto
{
    int width, height;
    int left, top, side;

    SxRef<SxImageRgbaBytes> make() const;
};
