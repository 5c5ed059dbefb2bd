#pragma once

// The folders the plug-in and the program meet in, by the same rules on both
// sides: each can be redirected by an environment variable holding an absolute
// path, so tests and scripted runs work in a temporary place.
//   VELMORIA_PROFILE_DIR  the user's profile (home) folder: the exchange files
//   VELMORIA_PROGRAM_DIR  the folder of the program

#include <string>

namespace HostFolders
{
    /** The program's file name in its folder. */
    inline constexpr const char* kProgramFileName = "VelmoriaStudio";

    /** The value of an environment variable when it holds an absolute path, else empty. */
    std::string absolutePathFromEnvironment (const char* variable);

    /** The user's profile folder: VELMORIA_PROFILE_DIR, else $HOME, else the
        password database's home; never ends with a separator. */
    std::string profileFolder();

    /** VELMORIA_PROGRAM_DIR, else the folder of the file that holds this code (the
        plug-in library, or the program itself). */
    std::string programFolder();

    /** A file name joined to a folder with one separator. */
    std::string join (const std::string& folder, const std::string& name);
}
