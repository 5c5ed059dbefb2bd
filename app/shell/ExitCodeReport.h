#pragma once

/** A batch run's exit code, told to the program's starter before the process ends.
    An ending process first hands its memory back to the system (some tens of
    milliseconds after a painting), and only then do its output streams close and
    its parent learn the exit code. A starter that names a descriptor in
    VELMORIA_EXIT_CODE_FD gets the code on it at once and needn't wait for that. */
namespace ExitCodeReport
{
    /** The environment variable naming the inherited descriptor for the code. */
    constexpr const char* kVariable = "VELMORIA_EXIT_CODE_FD";

    /** Writes the code as text and a newline ("7\n") on the descriptor the variable
        names, then closes it; does nothing when the variable names none. Call it
        once everything else the process writes is written. */
    void tell (int exitCode);

    /** The same on the given descriptor: true when the whole line was written. */
    bool tell (int fd, int exitCode);
}
