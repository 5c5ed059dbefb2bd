#include "gpu/SpriteList.h"

#include "core/formats/DataEncoding.h"

Sprite* SpriteList::add (std::unique_ptr<Sprite> dab)
{
    if (dab == nullptr)
        return nullptr;
    sprites.push_back (std::move (dab));
    return sprites.back().get();
}

void SpriteList::clear()
{
    sprites.clear();
    name.clear();
    erase = false;
    spill = 0.0f;
    auxA = 0.0f;
    auxB = 0.0f;
}

int SpriteList::minimumRecordBytes (int version) noexcept
{
    // 9 floats, colour1, 7 floats; colour2 from 256, the sheet from 257, the frame from 258.
    int bytes = 9 * 4 + 16 + 7 * 4;
    if (version >= 256) bytes += 16;
    if (version >= 257) bytes += 4;
    if (version >= 258) bytes += 4;
    return bytes;
}

juce::MemoryBlock SpriteList::toBlob (int version) const
{
    juce::MemoryOutputStream out;
    out.writeInt (version);
    out.writeString (name);
    out.writeFloat (spill);
    out.writeFloat (auxA);
    out.writeFloat (auxB);
    out.writeInt (erase ? 1 : 0);
    out.writeInt ((int) sprites.size());
    for (const auto& dab : sprites)
    {
        out.writeString (dab->className());
        dab->write (out, version);
    }
    return out.getMemoryBlock();
}

bool SpriteList::loadFromBlob (const void* data, size_t numBytes)
{
    clear();
    if (data == nullptr || numBytes == 0)
        return false; // not even a header

    juce::MemoryInputStream in (data, numBytes, false);
    const int version = in.readInt();
    name = DataEncoding::readZeroTerminatedText (in);   // well-formed, so it writes back as read
    spill = in.readFloat();
    auxA = in.readFloat();
    auxB = in.readFloat();
    erase = in.readInt() != 0;
    const bool headerComplete = in.getNumBytesRemaining() >= 4;
    const int count = in.readInt();

    if (count <= 0)
        return headerComplete;

    // Every dab but a damaged last one takes its class name's closing zero and a
    // full record, so the bytes left bound the number worth reserving.
    const auto remaining = (size_t) in.getNumBytesRemaining();
    const size_t fitting = remaining / (size_t) (1 + minimumRecordBytes (version)) + 1;
    sprites.reserve (std::min ((size_t) count, fitting));

    for (int i = 0; i < count; ++i)
    {
        if (in.isExhausted())
            return false; // the count promised more dabs than the blob holds

        const juce::String kind = in.readString();
        std::unique_ptr<Sprite> dab;
        if (kind == "Sprite3Color")
            dab = std::make_unique<Sprite3Color>();
        else
            dab = std::make_unique<Sprite>();

        // A record cut short reads its missing fields as zeros, as before; the
        // blob is then reported as damaged.
        const int needed = minimumRecordBytes (version) + (kind == "Sprite3Color" ? 8 : 0);
        const bool complete = in.getNumBytesRemaining() >= needed;
        dab->read (in, version);
        sprites.push_back (std::move (dab));
        if (! complete)
            return false;
    }
    return true;
}

juce::String SpriteList::toBase64Text() const
{
    const auto blob = toBlob();
    return DataEncoding::toBase64Block (blob.getData(), blob.getSize());
}

bool SpriteList::loadFromBase64Text (const juce::String& text)
{
    clear();
    if (text.isEmpty())
        return false;

    // The decoder never makes the block larger than the characters can fill.
    juce::MemoryBlock block;
    if (! DataEncoding::fromBase64Block (text, block))
        return false;
    return loadFromBlob (block.getData(), block.getSize());
}

void SpriteList::saveToPropertySet (juce::PropertySet& set, const juce::String& key) const
{
    set.setValue (key, toBase64Text());
}

bool SpriteList::loadFromPropertySet (const juce::PropertySet& set, const juce::String& key)
{
    clear();
    const juce::String text = set.getValue (key);
    if (text.isEmpty())
        return true;
    return loadFromBase64Text (text);
}
