#pragma once

#include "app/shell/VelmoriaAppComponent.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "layers/LayerManager.h"

#include <gtest/gtest.h>

#include <memory>

/** A main window on the preset shell, in program folders under a temporary root,
    showing the photo the test draws first. Skipped where there is no GL context. */
class PresetShellWindowTest : public ::testing::Test
{
protected:
    /** rootName: the temporary root's name. */
    explicit PresetShellWindowTest (const char* rootName);

    static void SetUpTestSuite();
    static void TearDownTestSuite();

    void SetUp() override;
    void TearDown() override;

    /** The photo the window opens with. */
    virtual SxRef<SxImageRgbaBytes> firstPhoto() = 0;

    LayerManager& stack() { return *component->getLayerManager(); }

    juce::ScopedJuceInitialiser_GUI gui;
    juce::File root;
    std::unique_ptr<VelmoriaAppComponent> component;
};
