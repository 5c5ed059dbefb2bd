#pragma once

#include "app/shell/VelmoriaAppComponent.h"

#include <gtest/gtest.h>

#include <memory>

/** The program's main component with the program's shell, in a private
    application-data folder under a temporary root. SetUp skips where there is no
    GL context, else moves the program folders under the root and installs the
    program's shell; the test makes the component. TearDown drops the component,
    the shell and the layer classes, and leaves the folders. */
class ProgramWindowTest : public ::testing::Test
{
protected:
    /** rootName: the temporary root's name. */
    explicit ProgramWindowTest (const char* rootName);

    void SetUp() override;
    void TearDown() override;

    juce::ScopedJuceInitialiser_GUI gui;
    juce::File root;
    std::unique_ptr<VelmoriaAppComponent> component;
};
