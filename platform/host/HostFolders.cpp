/*
 * Answers where the user's files and the program live: an environment variable first, then a
 * system source. Both lookups accept only absolute paths and yield an empty string when nothing
 * qualifies, so callers see failure as an empty folder. Nothing is cached, so a changed variable
 * takes effect on the next call.
 */
#include "platform/host/HostFolders.h"

#include <cstdlib>

#include <dlfcn.h>
#include <pwd.h>
#include <unistd.h>

namespace HostFolders
{
    namespace
    {
        std::string withoutTrailingSeparator (std::string path)
        {
            // The size test keeps the root: "/" stays as it is, while "/home/a//" becomes
            // "/home/a".
            while (path.size() > 1 && path.back() == '/')
                path.pop_back();
            return path;
        }

        // Exists only for its address, which programFolder hands to dladdr.
        void anchor() {}
    }

    std::string absolutePathFromEnvironment (const char* variable)
    {
        const char* value = std::getenv (variable);
        if (value == nullptr || value[0] != '/')
            return {};
        return withoutTrailingSeparator (value);
    }

    std::string profileFolder()
    {
        std::string folder = absolutePathFromEnvironment ("VELMORIA_PROFILE_DIR");
        if (folder.empty())
            folder = absolutePathFromEnvironment ("HOME");
        if (folder.empty())
            if (const passwd* entry = getpwuid (getuid()))
                if (entry->pw_dir != nullptr && entry->pw_dir[0] == '/')
                    folder = withoutTrailingSeparator (entry->pw_dir);
        return folder;
    }

    std::string programFolder()
    {
        std::string folder = absolutePathFromEnvironment ("VELMORIA_PROGRAM_DIR");
        if (! folder.empty())
            return folder;

        Dl_info info {};
        if (dladdr (reinterpret_cast<void*> (&anchor), &info) != 0 && info.dli_fname != nullptr)
        {
            const std::string path = info.dli_fname;
            const auto slash = path.find_last_of ('/');
            // A relative name would depend on the working directory, so it is refused; a file
            // directly under the root yields "/" rather than an empty string.
            if (slash != std::string::npos && path[0] == '/')
                return slash == 0 ? "/" : path.substr (0, slash);
        }
        return {};
    }

    std::string join (const std::string& folder, const std::string& name)
    {
        if (folder.empty() || folder.back() == '/')
            return folder + name;
        return folder + "/" + name;
    }
}
