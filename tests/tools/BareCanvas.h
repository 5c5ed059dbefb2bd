#pragma once

// A grey picture in a bare canvas view at zoom 1, for driving one canvas tool with
// synthetic pointer input (no main component, no layers).

#include "CanvasDocument.h"

#include "tools/SxTool.h"

#include <gtest/gtest.h>

class BareCanvasFixture : public ::testing::Test
{
protected:
    BareCanvasFixture (int pictureWidth, int pictureHeight, int viewWidth, int viewHeight)
        : picture (sxAdopt (SxImageRgbaBytes::createBlank (pictureWidth, pictureHeight))), viewSize (viewWidth, viewHeight)
    {
    }

    void SetUp() override
    {
        view.setSize (viewSize.x, viewSize.y);
        picture->fill (0xff808080u);
        view.setDisplayImage (picture.get());
    }

    void TearDown() override { view.setTool (nullptr); }

    /** Makes the tool the view's current tool, selected. */
    void makeCurrent (SxTool& tool)
    {
        view.setTool (&tool);
        tool.setSelected (true);
    }

    juce::ScopedJuceInitialiser_GUI gui;
    GenericAppDocument view;
    SxRef<SxImageRgbaBytes> picture;

private:
    juce::Point<int> viewSize;
};
