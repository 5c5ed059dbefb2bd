#include "app/shell/host/HostDetection.h"
#include "platform/ProcessInfo.h"

#include <gtest/gtest.h>

TEST (HostDetectionTest, ModeFromTheCommandLineAndTheParentProgram)
{
    struct Case { const char* commandLine; const char* parent; int mode; };
    const Case cases[] = {
        { "photoshop ", "", 2 },
        { "photoshop ", "/usr/bin/lightroom", 2 },                  // the host argument decides alone
        { "photoshop", "", 0 },                                     // without its blank it is no host argument
        { "/home/u/photoshop exports/cat.jpg", "", 0 },             // a photo path never makes a host
        { "", "/opt/Photoshop 2024/Photoshop", 2 },
        { "", "/opt/Lightroom/PhotoshopLightroom", 4 },             // "lightroom" is tested first
        { "", "C:\\Program Files\\PaintShop Pro\\PaintShop.exe", 9 },
        { "", "/opt/Affinity/Photo.exe", 10 },
        { "", "/opt/Serif/Photo", 10 },
        { "", "/opt/Serif/photo", 0 },                              // the name test is exact
        { "", "/usr/bin/bash", 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ (HostDetection::detectHostMode (c.commandLine, c.parent), c.mode) << c.commandLine << " | " << c.parent;
}

TEST (HostDetectionTest, ModeGroups)
{
    for (int mode = 0; mode <= 11; ++mode)
    {
        const bool attached = mode == 2 || mode == 3 || mode == 4 || mode == 8 || mode == 9 || mode == 10 || mode == 11;
        EXPECT_EQ (HostDetection::isMode (mode, 1), attached) << mode;
        EXPECT_EQ (HostDetection::isMode (mode, 7), mode >= 5 && mode <= 7) << mode;
        EXPECT_EQ (HostDetection::isMode (mode, 0), mode == 0) << mode;
    }
    EXPECT_TRUE (HostDetection::usesExchangeFiles (2));
    EXPECT_FALSE (HostDetection::usesExchangeFiles (4));
}

TEST (HostDetectionTest, ParentProgramPathIsReadFromTheSystem)
{
    // The test runner was started by some program; its path is absolute.
    EXPECT_TRUE (ProcessInfo::getParentProcessProgramPath().startsWith ("/"));
    EXPECT_TRUE (ProcessInfo::getProcessProgramPath (-1).isEmpty());
}
