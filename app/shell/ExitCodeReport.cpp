/*
 * Sends an exit code as a line of text to a descriptor named by an environment variable, then
 * closes it.
 */
#include "app/shell/ExitCodeReport.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include <unistd.h>

bool ExitCodeReport::tell (int fd, int exitCode)
{
    const std::string line = std::to_string (exitCode) + "\n";
    size_t written = 0;
    while (written < line.size())
    {
        // A write may take only part of the line, so each round starts at the first unwritten
        // byte.
        const ssize_t n = write (fd, line.data() + written, line.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += (size_t) n;
    }
    return true;
}

void ExitCodeReport::tell (int exitCode)
{
    const char* text = std::getenv (kVariable);
    // strtol would skip leading spaces and accept a sign, so the first character must be a digit.
    if (text == nullptr || *text < '0' || *text > '9')
        return;
    char* end = nullptr;
    const long fd = std::strtol (text, &end, 10);
    if (*end != 0 || fd < 0 || fd > 100000)
        return;
    tell ((int) fd, exitCode);
    close ((int) fd);
}
