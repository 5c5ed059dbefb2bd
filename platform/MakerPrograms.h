#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** The maker's other programs installed for this user, as a folder of descriptor
    files says: one "<name>.program" file per program, lines "Exec=" with the
    program's absolute path and, optionally, "Icon=" with the file name of a PNG
    picture in the same folder. The folder is "Quorvan Software" in the user's
    application-data folder, or the folder named by VELMORIA_MAKER_PROGRAMS_DIR. */
namespace MakerPrograms
{
    struct Program
    {
        juce::File program;   ///< the executable
        juce::Image icon;     ///< invalid when none
    };

    /** The descriptor folder (not created). */
    juce::File getFolder();

    /** Every described program that exists as an executable file, other than
        `exclude`, in the order of the descriptor names; each with its icon. */
    std::vector<Program> find (const juce::File& folder, const juce::File& exclude);

    /** The maker's crash-dump folder shared by its programs: "QuorvanCommon/CrashDumps"
        in the user's application-data folder (not created). */
    juce::File getCrashDumpFolder();

    /** The settings file recording the crash dumps already offered:
        "QuorvanCommon/Crashes.plist" in the user's application-data folder. */
    juce::File getCrashBookkeepingFile();
}
