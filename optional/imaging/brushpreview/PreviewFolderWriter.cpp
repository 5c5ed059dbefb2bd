/*
 * Encodes pictures as JPEG in memory, inserts a comment segment that identifies them, and saves
 * them into one folder without replacing files that lack that segment. write depends on three
 * helpers: isPlainFileName keeps the target inside the folder, isWriterMade reads an existing
 * file's header for the mark, and withPreviewMark puts the mark there. The inserting and the
 * reading side must agree on the mark's text, length and place. prepare comes first when the
 * folder may not exist, since write fails without it.
 */
#include "optional/imaging/brushpreview/PreviewFolderWriter.h"

#include "core/system/AtomicFileSave.h"

#include <cstring>

namespace
{
    /** The comment segment's text that marks a picture as this writer's. */
    constexpr char kPreviewMark[] = "Velmoria brush preview";
    // sizeof counts the closing zero byte, which is not written to the file: 23 - 1 = 22 bytes of
    // text.
    constexpr size_t kPreviewMarkLength = sizeof (kPreviewMark) - 1;

    /** How far into a file the mark is looked for (its header segments). */
    constexpr int kHeaderBytes = 4096;

    int segmentLength (const juce::uint8* bytes, size_t at) noexcept
    {
        // JPEG stores the length high byte first, and it counts its own two bytes but not the two
        // marker bytes: 00 10 means 16. The caller must make sure that at + 3 lies inside the
        // data.
        return ((int) bytes[at + 2] << 8) | (int) bytes[at + 3];
    }

    /** The JPEG with the mark's comment segment after its start and application
        segments; empty when the bytes are no JPEG. */
    juce::MemoryBlock withPreviewMark (const juce::MemoryBlock& jpeg)
    {
        const auto* bytes = static_cast<const juce::uint8*> (jpeg.getData());
        const size_t size = jpeg.getSize();
        if (size < 4 || bytes[0] != 0xff || bytes[1] != 0xd8)
            return {};

        // The JFIF application segment has to follow the start marker directly, so the comment
        // goes after it. With one such segment of length 16, at moves from 2 to 2 + 2 + 16 = 20.
        size_t at = 2;
        while (at + 4 <= size && bytes[at] == 0xff && bytes[at + 1] >= 0xe0 && bytes[at + 1] <= 0xef)
        {
            const int length = segmentLength (bytes, at);
            if (length < 2 || at + 2 + (size_t) length > size)
                return {};
            at += 2 + (size_t) length;
        }

        // The high length byte is fixed at 0, so the mark may have at most 253 characters; here
        // the low byte is 2 + 22 = 24.
        const juce::uint8 comment[] = { 0xff, 0xfe, 0, (juce::uint8) (2 + kPreviewMarkLength) };
        juce::MemoryBlock marked;
        marked.append (bytes, at);
        marked.append (comment, sizeof (comment));
        marked.append (kPreviewMark, kPreviewMarkLength);
        marked.append (bytes + at, size - at);
        return marked;
    }
}

PreviewFolderWriter::PreviewFolderWriter (const juce::File& folderToWriteInto)
    : folder (folderToWriteInto)
{
}

bool PreviewFolderWriter::prepare() const
{
    if (folder == juce::File())
        return false;
    if (folder.isDirectory())
        return true;
    // The link test also catches a link whose target is missing, for which exists() is false.
    if (folder.exists() || folder.isSymbolicLink())
        return false;
    return folder.createDirectory().wasOk() && folder.isDirectory();
}

bool PreviewFolderWriter::isPlainFileName (const juce::String& name)
{
    if (name.isEmpty() || name == "." || name == ".." || name.contains ("..") || name.getNumBytesAsUTF8() > 255)
        return false;
    // A leading '~' would make the framework read the name as a path from the home folder.
    if (name.startsWithChar ('~'))
        return false;
    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f)
            return false;
    }
    return true;
}

bool PreviewFolderWriter::isWriterMade (const juce::File& file)
{
    if (file.isSymbolicLink() || ! file.existsAsFile())
        return false;
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return false;
    juce::MemoryBlock header;
    // Only this much is read, so a mark lying further in is not found and the file counts as
    // someone else's.
    in.readIntoMemoryBlock (header, kHeaderBytes);
    const auto* bytes = static_cast<const juce::uint8*> (header.getData());
    const size_t size = header.getSize();
    if (size < 4 || bytes[0] != 0xff || bytes[1] != 0xd8)
        return false;

    // Walks the header segments up to the image data.
    size_t at = 2;
    // Stops at the image data (da) or the end marker (d9), because what follows is no longer a
    // chain of segments with lengths. A length that points past the bytes read ends the loop
    // through its condition.
    while (at + 4 <= size && bytes[at] == 0xff)
    {
        const int marker = bytes[at + 1];
        if (marker == 0xda || marker == 0xd9)
            break;
        const int length = segmentLength (bytes, at);
        if (length < 2)
            break;
        // Length and text must both match, so a comment from another program does not count. The
        // text starts 4 bytes after the marker's first byte and must lie wholly within the bytes
        // read.
        if (marker == 0xfe && (size_t) length == 2 + kPreviewMarkLength && at + 4 + kPreviewMarkLength <= size
             && std::memcmp (bytes + at + 4, kPreviewMark, kPreviewMarkLength) == 0)
            return true;
        at += 2 + (size_t) length;
    }
    return false;
}

PreviewFolderWriter::Outcome PreviewFolderWriter::write (const juce::String& name, const juce::Image& picture, float quality) const
{
    if (! isPlainFileName (name))
        return Outcome::refusedName;
    const auto target = folder.getChildFile (name);
    // Checks the resolved path as well as the name, so the file must still be a direct child of
    // the folder.
    if (target.getParentDirectory() != folder)
        return Outcome::refusedName;
    if (! folder.isDirectory() || ! picture.isValid())
        return Outcome::failed;

    // Whatever is there and was not made here stays as it is (a link is never followed).
    if (target.isSymbolicLink() || target.isDirectory() || (target.exists() && ! isWriterMade (target)))
        return Outcome::keptExisting;

    // The whole picture is encoded and marked in memory before the disk is touched, so a failure
    // in either step leaves an existing file as it was.
    juce::MemoryOutputStream encoded;
    juce::JPEGImageFormat jpeg;
    jpeg.setQuality (juce::jlimit (0.0f, 1.0f, quality));
    if (! jpeg.writeImageToStream (picture, encoded))
        return Outcome::failed;
    const auto marked = withPreviewMark (encoded.getMemoryBlock());
    if (marked.isEmpty())
        return Outcome::failed;
    return AtomicFileSave::save (target, marked.getData(), marked.getSize()) ? Outcome::written : Outcome::failed;
}
