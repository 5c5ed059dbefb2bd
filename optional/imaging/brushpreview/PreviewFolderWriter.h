#pragma once

#include <juce_graphics/juce_graphics.h>

/** Writes preview pictures as JPEG files into one folder its caller names, and nowhere
    else. A file name must be a plain name (see isPlainFileName), so its file lies
    directly in the folder. The writer marks every picture it writes with a JPEG comment
    segment; a file that is already there is replaced only when it carries that mark (a
    user's own file, a folder or a link of that name is left alone). Each file is
    written beside its target under a temporary name, checked and then renamed over it,
    so a failed write leaves what was there. Message-free: the outcome says what
    happened. */
class PreviewFolderWriter
{
public:
    /** What one write did. */
    enum class Outcome
    {
        written,      ///< the file holds the new picture
        refusedName,  ///< the name is not a plain file name: nothing was touched
        keptExisting, ///< a file, folder or link of that name that this writer did not make is there: left alone
        failed        ///< the folder, the encoder or the disk failed: the old file (if any) is unchanged
    };

    /** A writer into the folder (made by prepare when missing). */
    explicit PreviewFolderWriter (const juce::File& folder);

    /** Makes the folder when it does not exist; false when the path is taken by
        something that is not a folder, or the folder cannot be made. */
    bool prepare() const;

    /** Writes the picture as a JPEG of the quality (0..1) into the folder under the name. */
    Outcome write (const juce::String& name, const juce::Image& picture, float quality) const;

    /** The folder written into. */
    const juce::File& getFolder() const noexcept             { return folder; }

    /** Whether the name names a file directly inside a folder: not empty, at most 255
        bytes, not "." or "..", no path separator ('/' or '\\'), no ".." anywhere, no
        leading '~' (the framework's home-folder prefix) and no control character. */
    static bool isPlainFileName (const juce::String& name);

    /** Whether the file is a regular file (not a link) whose JPEG header carries this
        writer's mark. */
    static bool isWriterMade (const juce::File& file);

private:
    juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (PreviewFolderWriter)
};
