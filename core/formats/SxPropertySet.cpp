/*
 * Stores text pairs on top of juce::PropertySet, together with reference-counted images and named
 * child sets, and converts them to XML and binary forms. The setters go through storeText and
 * storePair, the getters through findKey, which keeps a hash index beside the framework's key
 * list. Both readers store through storePair as well, under the set's lock. Images travel only in
 * the XML form: createXml writes them as extra pairs and readImagesFromPairs turns such pairs back
 * into images. The index has to be dropped whenever the key list changes by another way than
 * storePair.
 */
#include "core/formats/SxPropertySet.h"
#include "core/formats/SettingsFileCheck.h"
#include "platform/StoredFileReading.h"

#include "core/formats/DataEncoding.h"
#include "core/store/ImagePersistence.h"
#include "core/formats/SafeXml.h"
#include "core/system/AtomicFileSave.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"


#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>

namespace
{
    /** Size of the read buffer of the binary reader; values often hold packed
        images of several megabytes. */
    constexpr int kReadBufferBytes = 231072;

    /** Reads the binary form from a stream through a buffer. */
    class BufferedReader
    {
    public:
        explicit BufferedReader (juce::InputStream& s) : source (s), buffer ((size_t) kReadBufferBytes) {}

        /** True when no further byte can be had. */
        bool atEnd()
        {
            // Asks the source for more only once the buffer is used up, so this test can itself
            // read from the source.
            return pos >= length && ! refill();
        }

        /** Reads up to four bytes as a little-endian int32; returns how many arrived. */
        int readInt32 (std::int32_t& value)
        {
            // The zeroed bytes give a short read a defined value, but only a return of 4 means a
            // whole word arrived.
            std::uint8_t b[4] = {};
            int got = 0;
            while (got < 4 && ! atEnd())
                b[got++] = (std::uint8_t) buffer[pos++];
            value = (std::int32_t) juce::ByteOrder::littleEndianInt (b);
            return got;
        }

        /** Reads the bytes up to a zero byte (consumed, not kept) or the end. */
        void readZeroTerminated (std::string& out)
        {
            out.clear();
            while (! atEnd())
            {
                const char* start = buffer.get() + pos;
                const auto* zero = static_cast<const char*> (std::memchr (start, 0, (size_t) (length - pos)));
                if (zero != nullptr)
                {
                    out.append (start, (size_t) (zero - start));
                    pos += (int) (zero - start) + 1;
                    return;
                }
                // No zero byte in what is buffered: the piece is kept and the search goes on in
                // the next fill, so a text may span several buffers.
                out.append (start, (size_t) (length - pos));
                pos = length;
            }
        }

        /** Drops the buffered bytes and reads on until the source ends. */
        void skipToEnd()
        {
            pos = length;
            while (refill())
                pos = length;
        }

        /** The source seen through this reader: buffered bytes first. */
        class Remainder : public juce::InputStream
        {
        public:
            // Lets a decompressor start right after the word already read. Reading the source
            // directly would miss the bytes that are waiting in the buffer.
            explicit Remainder (BufferedReader& r) : reader (r) {}
            juce::int64 getTotalLength() override  { return -1; }
            bool isExhausted() override            { return reader.atEnd(); }
            juce::int64 getPosition() override     { return position; }
            bool setPosition (juce::int64) override { return false; }

            int read (void* dest, int size) override
            {
                int got = 0;
                while (got < size && ! reader.atEnd())
                {
                    const int n = std::min (size - got, reader.length - reader.pos);
                    std::memcpy (static_cast<char*> (dest) + got, reader.buffer.get() + reader.pos, (size_t) n);
                    reader.pos += n;
                    got += n;
                }
                position += got;
                return got;
            }

        private:
            BufferedReader& reader;
            juce::int64 position = 0;
        };

    private:
        bool refill()
        {
            // The end is remembered, so a source that has once returned nothing isn't read again.
            if (ended)
                return false;
            pos = 0;
            length = source.read (buffer.get(), kReadBufferBytes);
            if (length <= 0)
            {
                length = 0;
                ended = true;
                return false;
            }
            return true;
        }

        juce::InputStream& source;
        juce::HeapBlock<char> buffer;
        int pos = 0, length = 0;
        bool ended = false;
    };

    /** Reads up to `count` pairs and hands each to `store`; false when more than
        the allowed number of pairs would be read. */
    using StorePair = std::function<void (const juce::String&, const juce::String&)>;

    bool readPairs (BufferedReader& reader, std::int32_t count, const StorePair& store)
    {
        std::string key, value;
        for (std::int32_t i = 0; i < count; ++i)
        {
            // The count comes from the data and may be too large: a count of 1000 with three pairs
            // present stores three and succeeds. A zero or negative count reads none.
            if (reader.atEnd())
                return true;
            // Tested after the end of the data, so only pairs that really follow the limit cause a
            // failure, not a large count alone. Pairs stored before it stay stored.
            if (i >= SxPropertySet::kMaxPairsPerRead)
                return false;

            reader.readZeroTerminated (key);
            reader.readZeroTerminated (value);

            // A pair with an empty key is dropped, but its value has been read by now, so the next
            // pair starts in the right place.
            if (! key.empty())
                store (DataEncoding::textFromUtf8 (key.data(), key.size()), DataEncoding::textFromUtf8 (value.data(), value.size()));
        }
        return true;
    }

    /** The pairs of a set seen read-only (the framework offers no const access). */
    const juce::StringPairArray& pairsOf (const SxPropertySet& set)
    {
        return const_cast<SxPropertySet&> (set).getAllProperties();
    }

    /** Writes the text as UTF-8 followed by one zero byte. */
    bool writeZeroTerminated (juce::OutputStream& out, const juce::String& text)
    {
        const auto utf8 = text.toUTF8();
        // The byte count leaves out the terminator, so the + 1 writes the zero that ends the text.
        return out.write (utf8.getAddress(), text.getNumBytesAsUTF8() + 1);
    }

    /** Loads the images that the pairs carry under prefix + i + "_data" and
        pathPrefix + i for i below the count key's value, hands each with its path
        to `add`, and removes those payload and path keys. */
    template <typename LoadFn, typename AddFn>
    void takeImagesFromPairs (juce::StringPairArray& pairs, const char* countKey, const char* prefix,
                              const char* pathPrefix, LoadFn load, AddFn add, const SxPropertySet& set)
    {
        const int count = pairs.getValue (countKey, {}).getIntValue();
        if (count <= 0)
            return;

        // One pass over the keys finds the payloads and every key to remove, so a
        // huge count costs nothing.
        std::vector<int> payloads, keysToRemove;
        const auto& keys = pairs.getAllKeys();
        for (int k = 0; k < keys.size(); ++k)
        {
            // With the prefix "propertyImage" and a count of 2, "propertyImage1_data" gives 1,
            // while "propertyImage2_data" gives -1 and stays an ordinary pair.
            const int payload = SxPropertySet::indexInKey (keys[k], prefix, "_data", count);
            if (payload >= 0)
                payloads.push_back (payload);
            if (payload >= 0 || SxPropertySet::indexInKey (keys[k], pathPrefix, "", count) >= 0)
                keysToRemove.push_back (k);
        }

        // Keys may stand in any order; sorting makes the images load by rising index, which
        // decides who wins when two share a path.
        std::sort (payloads.begin(), payloads.end());
        // Loading comes before any removal, because load is given the set whose pairs these are. A
        // payload that yields no image is skipped, yet its keys are removed below.
        for (const int i : payloads)
            if (auto* image = load (set, prefix + juce::String (i)))
                add (image, pairs.getValue (pathPrefix + juce::String (i), {}));

        // Goes from the back so that the positions still to come stay right: removing key 2 first
        // would shift key 5 to position 4.
        for (auto it = keysToRemove.rbegin(); it != keysToRemove.rend(); ++it)
            pairs.remove (*it);
    }
}

//==============================================================================
SxPropertySet::SxPropertySet() : juce::PropertySet (false) {}

// The base class copies the pairs; the images and child sets need references and copies of their
// own.
SxPropertySet::SxPropertySet (const SxPropertySet& other) : juce::PropertySet (other)
{
    appendListsFrom (other);
}

SxPropertySet& SxPropertySet::operator= (const SxPropertySet& other)
{
    if (this == &other)
        return *this;

    // Copy first: the other set may be one of this set's own children.
    const SxPropertySet copy (other);
    // The copy holds its own reference to each image, so this release can't destroy one that both
    // sets share.
    releaseLists();
    appendListsFrom (copy);
    juce::PropertySet::operator= (copy);   // replaces the pairs and signals a change
    return *this;
}

SxPropertySet::~SxPropertySet()
{
    releaseLists();
}

// Appends without clearing, so an assignment has to empty the lists first. Each entry takes one
// reference, which releaseLists or a remove method gives back. Images are shared between the sets,
// while child sets are copied in depth.
void SxPropertySet::appendListsFrom (const SxPropertySet& other)
{
    for (const auto& e : other.images)
    {
        e.image->retain();
        images.push_back (e);
    }

    for (const auto& e : other.alphaImages)
    {
        e.image->retain();
        alphaImages.push_back (e);
    }

    for (const auto& c : other.children)
        children.push_back ({ c.name, std::make_unique<SxPropertySet> (*c.set) });
}

void SxPropertySet::releaseLists()
{
    for (auto& e : images)
        e.image->release();
    images.clear();

    for (auto& e : alphaImages)
        e.image->release();
    alphaImages.clear();

    children.clear();
}

//==============================================================================
namespace
{
    // Counts searches and index builds over the key lists of all sets together. It is atomic
    // because each set's lock guards only that set.
    std::atomic<std::int64_t> keyListWalks { 0 };
}

std::int64_t SxPropertySet::getKeyListWalkCount() noexcept
{
    return keyListWalks.load();
}

// Returns the key's position in the parallel key and value lists, or -1. It may rebuild the index
// even though it is const, so the caller must hold the lock.
int SxPropertySet::findKey (juce::StringRef key) const
{
    const auto& keys = pairsOf (*this).getAllKeys();
    const auto walk = [&] (bool ignoreCase)
    {
        ++keyListWalks;
        return keys.indexOf (key, ignoreCase);
    };
    // The index compares exact text, so a set that ignores case is searched in the list itself.
    if (pairsOf (*this).getIgnoresCase())
        return walk (true);

    const juce::String name (key);
    // The first round may meet an outdated index; the second runs with a rebuilt one.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        // Comparing the sizes is a cheap way to notice keys added or removed without notice.
        if (! keyPositionsValid || (int) keyPositions.size() != keys.size())
        {
            ++keyListWalks;
            keyPositions.clear();
            keyPositions.reserve ((std::size_t) keys.size());
            for (int i = 0; i < keys.size(); ++i)
                keyPositions.emplace (keys[i], i);   // the first of equal keys, as the list finds it
            keyPositionsValid = true;
            // The keys a, b, a make two entries for three keys, so the sizes can't agree and the
            // list itself is searched.
            if ((int) keyPositions.size() != keys.size())
                return walk (false);   // a list holding equal keys
        }

        // A miss is final and isn't checked against the list. Code that replaces keys without
        // changing their number must therefore clear keyPositionsValid.
        const auto it = keyPositions.find (name);
        if (it == keyPositions.end())
            return -1;
        // A hit counts only if the list still holds that key at that position.
        if (it->second < keys.size() && keys[it->second] == name)
            return it->second;
        keyPositionsValid = false;   // the list changed behind the index
    }
    return walk (false);
}

// Sets the value of an existing key or appends a new pair. It sends no change signal and takes no
// lock; both are left to the caller, so that a bulk load can signal once.
void SxPropertySet::storePair (const juce::String& key, const juce::String& value)
{
    auto& pairs = getAllProperties();
    const int index = findKey (key);
    // The framework's list offers only a searching setter; its two arrays are
    // written directly so that a new key costs no walk over the others.
    auto& keys = const_cast<juce::StringArray&> (pairs.getAllKeys());
    auto& values = const_cast<juce::StringArray&> (pairs.getAllValues());
    if (index >= 0)
    {
        values.set (index, value);
        return;
    }
    // Keys and values are matched by position alone, so both lists must grow together.
    keys.add (key);
    values.add (value);
    // The new key's position is the old length of the list. An index that isn't valid is left
    // alone, since findKey rebuilds it from the whole list.
    if (keyPositionsValid)
        keyPositions.emplace (key, keys.size() - 1);
}

void SxPropertySet::storeText (juce::StringRef key, const juce::String& value)
{
    if (key.isEmpty())
        return;
    const juce::ScopedLock sl (getLock());
    const int index = findKey (key);
    // Storing the value a key already has signals no change.
    if (index >= 0 && pairsOf (*this).getAllValues()[index] == value)
        return;
    storePair (juce::String (key), value);
    // storePair has just brought the index up to date, so this one signal must not discard it. The
    // earlier flag value returns at the end of the scope.
    const juce::ScopedValueSetter<bool> keep (keepsKeyPositions, true);
    propertyChanged();
}

// Changes made by the framework's own methods arrive here without the flag and may have moved
// keys, so the index is dropped.
void SxPropertySet::propertyChanged()
{
    if (! keepsKeyPositions)
        keyPositionsValid = false;
}

// The fallback set is asked only when the key is absent here; a stored empty text counts as
// present and is returned.
juce::String SxPropertySet::getValue (juce::StringRef key, const juce::String& defaultValue) const
{
    const juce::ScopedLock sl (getLock());
    const int index = findKey (key);
    if (index >= 0)
        return pairsOf (*this).getAllValues()[index];
    return getFallbackPropertySet() != nullptr ? getFallbackPropertySet()->getValue (key, defaultValue) : defaultValue;
}

int SxPropertySet::getIntValue (juce::StringRef key, int defaultValue) const
{
    const juce::ScopedLock sl (getLock());
    const int index = findKey (key);
    if (index >= 0)
        return pairsOf (*this).getAllValues()[index].getIntValue();
    return getFallbackPropertySet() != nullptr ? getFallbackPropertySet()->getIntValue (key, defaultValue) : defaultValue;
}

double SxPropertySet::getDoubleValue (juce::StringRef key, double defaultValue) const
{
    const juce::ScopedLock sl (getLock());
    const int index = findKey (key);
    if (index >= 0)
        return pairsOf (*this).getAllValues()[index].getDoubleValue();
    return getFallbackPropertySet() != nullptr ? getFallbackPropertySet()->getDoubleValue (key, defaultValue) : defaultValue;
}

// The text is read as a number: "1" and "2" give true, "0" and the word "true" give false.
bool SxPropertySet::getBoolValue (juce::StringRef key, bool defaultValue) const
{
    const juce::ScopedLock sl (getLock());
    const int index = findKey (key);
    if (index >= 0)
        return pairsOf (*this).getAllValues()[index].getIntValue() != 0;
    return getFallbackPropertySet() != nullptr ? getFallbackPropertySet()->getBoolValue (key, defaultValue) : defaultValue;
}

// Looks at this set alone, so it can be false for a key whose value a getter still finds in the
// fallback set.
bool SxPropertySet::containsKey (juce::StringRef key) const
{
    const juce::ScopedLock sl (getLock());
    return findKey (key) >= 0;
}

// Limits a stored count to the number of pairs held, so a loop over it stays short: a text of
// "1000000" in a set of 12 pairs gives 12, and a negative one gives 0.
int SxPropertySet::getStoredCount (juce::StringRef key) const
{
    const juce::ScopedLock sl (getLock());
    return juce::jlimit (0, pairsOf (*this).size(), getIntValue (key, 0));
}

void SxPropertySet::setValue (juce::StringRef key, const juce::var& value)
{
    storeText (key, value.toString());
}

void SxPropertySet::setString (juce::StringRef key, const juce::String& value)
{
    storeText (key, value);
}

void SxPropertySet::setInt (juce::StringRef key, int value)
{
    storeText (key, juce::String (value));
}

void SxPropertySet::setFloat (juce::StringRef key, float value)
{
    storeText (key, formatStoredFloat (value));
}

void SxPropertySet::setBool (juce::StringRef key, bool value)
{
    storeText (key, juce::String (value ? "1" : "0"));
}

// Null stores an empty text rather than removing the key; getXmlValue then returns null for it.
void SxPropertySet::setValue (juce::StringRef key, const juce::XmlElement* xml)
{
    storeText (key, xml != nullptr ? toOneLineDocument (*xml) : juce::String());
}

// Stored text passes the same checks as a file, so the result is also null when it is nested too
// deeply or defines entities.
std::unique_ptr<juce::XmlElement> SxPropertySet::getXmlValue (juce::StringRef key) const
{
    return SafeXml::parse (getValue (key));
}

// Returns a copy that can be read without the lock. emplace keeps the first of equal keys, the one
// findKey would find.
std::unordered_map<juce::String, juce::String> SxPropertySet::getPairMap() const
{
    const juce::ScopedLock sl (getLock());
    const auto& keys = pairsOf (*this).getAllKeys();
    const auto& values = pairsOf (*this).getAllValues();

    std::unordered_map<juce::String, juce::String> map;
    map.reserve ((std::size_t) keys.size());
    for (int i = 0; i < keys.size(); ++i)
        map.emplace (keys[i], values[i]);
    return map;
}

int SxPropertySet::indexInKey (const juce::String& key, const char* prefix, const char* suffix, int limit)
{
    const int prefixLength = (int) std::strlen (prefix);
    const int suffixLength = (int) std::strlen (suffix);
    // The length test demands at least one character between prefix and suffix, and keeps the two
    // from overlapping in a short key.
    if (! key.startsWith (prefix) || ! key.endsWith (suffix) || key.length() <= prefixLength + suffixLength)
        return -1;

    const auto digits = key.substring (prefixLength, key.length() - suffixLength);
    // Only the plain decimal form of an index is taken: "7" but not "07", so no two keys share an
    // index. The limit of ten digits keeps the conversion within 64 bits.
    if (! digits.containsOnly ("0123456789") || digits.length() > 10 || (digits.length() > 1 && digits[0] == '0'))
        return -1;

    // Ten digits can exceed an int, so the comparison with the limit comes before the narrowing.
    // For "12" a limit of 20 gives 12 and a limit of 12 gives -1.
    const juce::int64 i = digits.getLargeIntValue();
    return i < (juce::int64) limit ? (int) i : -1;
}

juce::String SxPropertySet::formatFloat (float value)
{
    // to_chars gives printf's %.6g in the C locale, whatever the process locale.
    char text[64];
    // to_chars writes no terminating zero, so the length comes from its end pointer. 0.1f becomes
    // "0.1" and 1234567 becomes "1.23457e+06".
    const auto result = std::to_chars (text, text + sizeof (text), (double) value, std::chars_format::general, 6);
    return juce::String (text, (size_t) (result.ptr - text));
}

juce::String SxPropertySet::formatStoredFloat (float value)
{
    // Nine significant digits tell every float apart; the fewest from six on that
    // read back as the value keep the text a value of six digits always had.
    char text[64];
    for (int digits = 6;; ++digits)
    {
        const auto result = std::to_chars (text, text + sizeof (text), (double) value, std::chars_format::general, digits);
        const juce::String written (text, (size_t) (result.ptr - text));
        // 0.1f stops at six digits as "0.1", while 16777216 needs eight, since "1.67772e+07" and
        // "1.677722e+07" read back as other values. A NaN never equals itself, so values that
        // aren't finite leave in the first round.
        if (digits >= 9 || ! std::isfinite (value) || (float) written.getDoubleValue() == value)
            return written;
    }
}

juce::String SxPropertySet::toOneLineDocument (const juce::XmlElement& element)
{
    return element.toString (juce::XmlElement::TextFormat().singleLine());
}

//==============================================================================
void SxPropertySet::addChildSet (const SxPropertySet& set, const juce::String& name)
{
    // The first set added under a name stays; a later one with the same name is ignored.
    for (const auto& c : children)
        if (c.name == name)
            return;

    children.push_back ({ name, std::make_unique<SxPropertySet> (set) });
}

SxPropertySet SxPropertySet::getChildSet (const juce::String& name) const
{
    // Returns a copy, so changes to it don't reach the stored child. An unknown name gives an
    // empty set, which looks the same as a child without contents.
    for (const auto& c : children)
        if (c.name == name)
            return *c.set;

    return {};
}

//==============================================================================
std::unique_ptr<juce::XmlElement> SxPropertySet::createXml() const
{
    // The images are written as pairs into this copy, so the set itself gains no payload keys. The
    // names used below must match those in readImagesFromPairs.
    SxPropertySet copy (*this);

    if (! images.empty())
    {
        copy.setInt ("propertyImageCount", (int) images.size());
        for (size_t i = 0; i < images.size(); ++i)
        {
            const juce::String index ((int) i);
            images[i].image->saveToPropertySet (copy, "propertyImage" + index, false);
            copy.setString ("propertyPath" + index, images[i].path);
        }
    }

    if (! alphaImages.empty())
    {
        copy.setInt ("propertyAlphaImageCount", (int) alphaImages.size());
        for (size_t i = 0; i < alphaImages.size(); ++i)
        {
            const juce::String index ((int) i);
            alphaImages[i].image->saveToPropertySet (copy, "propertyAlphaImage" + index, false);
            copy.setString ("propertyAlphaPath" + index, alphaImages[i].path);
        }
    }

    const juce::ScopedLock sl (getLock());

    auto plist = std::make_unique<juce::XmlElement> ("plist");
    auto* dict = plist->createNewChildElement ("dict");

    // Built from the back with prepends: appending walks the whole child list.
    const auto& keys = pairsOf (copy).getAllKeys();
    const auto& values = pairsOf (copy).getAllValues();
    for (int i = keys.size(); --i >= 0;)
    {
        // The value is prepended before its key so that the key ends up in front. For a=1, b=2 the
        // order of prepends is 2, b, 1, a, which reads a, 1, b, 2. The dict owns each element once
        // it is prepended.
        auto* value = new juce::XmlElement ("string");
        value->addTextElement (values[i]);
        dict->prependChildElement (value);

        auto* key = new juce::XmlElement ("key");
        key->addTextElement (keys[i]);
        dict->prependChildElement (key);
    }

    return plist;
}

void SxPropertySet::readFromXml (const juce::XmlElement& plist)
{
    const juce::ScopedLock sl (getLock());
    clear();

    const juce::XmlElement* dict = nullptr;
    // The first child element serves as the dict whatever its tag name; text around it is passed
    // over.
    for (auto* child : plist.getChildIterator())
        if (! child->isTextElement())
        {
            dict = child;
            break;
        }

    if (dict == nullptr)
        return;

    std::vector<const juce::XmlElement*> items;
    for (auto* child : dict->getChildIterator())
    {
        if (child->isTextElement())
            continue;
        // Two elements make a pair, hence the factor. Anything beyond the limit is left out
        // without an error, unlike in readPairs.
        if ((int) items.size() >= 2 * kMaxPairsPerRead)
            break;
        items.push_back (child);
    }

    // Elements pair up by position, not by tag name. A last key without a value gets an empty
    // text, and a repeated key keeps its latest value.
    for (size_t k = 0; k < items.size(); k += 2)
        storePair (items[k]->getAllSubText(), k + 1 < items.size() ? items[k + 1]->getAllSubText() : juce::String());

    // Needs the complete pairs, because the count, payload and path keys may come in any order.
    readImagesFromPairs();

    // storePair signals nothing, so this one signal stands for all the pairs read.
    if (getAllProperties().size() > 0)
        propertyChanged();
}

void SxPropertySet::readImagesFromPairs()
{
    auto& pairs = getAllProperties();
    keyPositionsValid = false;   // payload keys are removed below

    // Turns the payload and path pairs into images; the count key itself stays among the pairs.
    takeImagesFromPairs (pairs, "propertyImageCount", "propertyImage", "propertyPath",
                         [] (const SxPropertySet& s, const juce::String& prefix) { return ImagePersistence::loadRgbaFromPropertySet (s, prefix, false); },
                         [this] (SxImageRgbaBytes* image, const juce::String& path)
                         {
                             // A path is held once, so the image with the lowest index wins. A
                             // missing path key reads as an empty path and falls under the same
                             // rule.
                             if (findImage (path) == nullptr)
                                 images.push_back ({ image, path });   // the list takes over the new reference
                             else
                                 image->release();
                         },
                         *this);

    // Alpha images have key names and a list of their own, so one may carry the same path as an
    // RGBA image.
    takeImagesFromPairs (pairs, "propertyAlphaImageCount", "propertyAlphaImage", "propertyAlphaPath",
                         [] (const SxPropertySet& s, const juce::String& prefix) { return ImagePersistence::loadAlphaFromPropertySet (s, prefix, false); },
                         [this] (SxImageAlphaByte* image, const juce::String& path)
                         {
                             if (findAlphaImage (path) == nullptr)
                                 alphaImages.push_back ({ image, path });
                             else
                                 image->release();
                         },
                         *this);
}

//==============================================================================
bool SxPropertySet::writeToStream (juce::OutputStream& out) const
{
    const auto& keys = pairsOf (*this).getAllKeys();
    const auto& values = pairsOf (*this).getAllValues();

    // The count is followed by each key and value with a zero byte after it: the single pair a=1
    // takes the eight bytes 01 00 00 00 61 00 31 00. No magic is written here; callers that need
    // one put it in front.
    bool ok = out.writeInt (keys.size());
    for (int i = 0; i < keys.size() && ok; ++i)
        ok = writeZeroTerminated (out, keys[i]) && writeZeroTerminated (out, values[i]);
    return ok;
}

bool SxPropertySet::writeCompressedToStream (juce::OutputStream& out) const
{
    const auto plain = exportToMemory (*this);
    juce::MemoryBlock compressed;
    // The magic stays uncompressed at the front, since readFromStream decides by it whether to
    // inflate.
    return DataEncoding::compressZlib (plain.getData(), plain.getSize(), 6, compressed)
        && out.writeInt (kCompressedMagic)
        && out.write (compressed.getData(), compressed.getSize());
}

namespace
{
    /** The inflated bytes one read may still take, over all its compressed layers. */
    struct InflateBudget
    {
        juce::int64 remaining = 0;
        bool exceeded = false;
    };

    /** The bytes of one compressed layer, each counted against the read's budget;
        the stream ends, and the budget is marked exceeded, at the first byte
        beyond it. */
    class BudgetedStream : public juce::InputStream
    {
    public:
        BudgetedStream (juce::InputStream& s, InflateBudget& b) : source (s), budget (b) {}

        juce::int64 getTotalLength() override  { return -1; }
        bool isExhausted() override            { return budget.exceeded || source.isExhausted(); }
        juce::int64 getPosition() override     { return position; }
        bool setPosition (juce::int64) override { return false; }

        int read (void* dest, int size) override
        {
            if (size <= 0 || budget.exceeded)
                return 0;

            // With the budget used up, one more byte tells an exact fit from an overrun: with a
            // budget of 100, a layer of 100 bytes passes and one of 101 sets exceeded.
            if (budget.remaining <= 0)
            {
                char probe;
                if (source.read (&probe, 1) > 0)
                    budget.exceeded = true;
                return 0;
            }

            // The request is cut to what remains, so no byte beyond the budget reaches the
            // caller's buffer.
            const int got = source.read (dest, (int) std::min<juce::int64> (size, budget.remaining));
            budget.remaining -= got;
            position += got;
            return got;
        }

    private:
        juce::InputStream& source;
        InflateBudget& budget;
        juce::int64 position = 0;
    };

    /** Reads the rest of the reader as a zlib stream holding a set in binary form;
        that form may itself be compressed again, up to kMaxCompressionNesting
        levels. All levels together inflate no more than the budget. */
    bool readCompressedPairs (BufferedReader& reader, const StorePair& pairs, InflateBudget& budget, int depth)
    {
        // The outermost layer has depth 1, so exactly kMaxCompressionNesting layers are accepted.
        if (depth > SxPropertySet::kMaxCompressionNesting)
            return false;

        // Each of these four objects reads from the one before it, so their order matters: the
        // reader's remaining bytes, inflated, counted, then buffered again. Nested layers draw on
        // the same budget, so the bytes of outer layers count too.
        BufferedReader::Remainder rest (reader);
        // The value passed is one above the budget, so the byte that proves an overrun can still
        // come through. The cap keeps the + 1 from overflowing when a caller allows the largest
        // 64-bit number.
        DataEncoding::ZlibInputStream inflated (rest, std::min (budget.remaining, (juce::int64) 1 << 62) + 1);
        BudgetedStream counted (inflated, budget);
        BufferedReader inner (counted);

        bool ok = true;
        std::int32_t word = 0;
        // A layer of fewer than four bytes holds no count and adds no pairs, which isn't an error
        // in itself.
        if (inner.readInt32 (word) == 4)
            ok = word == SxPropertySet::kCompressedMagic ? readCompressedPairs (inner, pairs, budget, depth + 1)
                                                         : readPairs (inner, word, pairs);

        // Read on to the stream's end so that its checksum is verified.
        while (ok && ! inner.atEnd())
            inner.skipToEnd();

        const auto status = inflated.status();
        return ok && ! budget.exceeded
            && (status == DataEncoding::InflateStatus::reading || status == DataEncoding::InflateStatus::complete);
    }
}

// Adds to the pairs already present, replacing the values of equal keys, and sends no change
// signal. A false result doesn't take back what was stored before the failure.
bool SxPropertySet::readFromStream (juce::InputStream& in, juce::int64 maxInflatedBytes)
{
    BufferedReader reader (in);
    std::int32_t word = 0;
    if (reader.readInt32 (word) < 4)
        return true;   // no data: no pairs

    const juce::ScopedLock sl (getLock());
    const StorePair pairs = [this] (const juce::String& key, const juce::String& value) { storePair (key, value); };

    // Any other word is taken as the number of pairs, so a plain file's magic must have been read
    // before this call.
    if (word != kCompressedMagic)
        return readPairs (reader, word, pairs);

    InflateBudget budget;
    // A negative limit becomes zero, and then the first inflated byte makes the read fail.
    budget.remaining = std::max<juce::int64> (0, maxInflatedBytes);
    return readCompressedPairs (reader, pairs, budget, 1);
}

juce::MemoryBlock SxPropertySet::exportToMemory (const SxPropertySet& set)
{
    juce::MemoryOutputStream out;
    set.writeToStream (out);
    return out.getMemoryBlock();
}

bool SxPropertySet::saveToFile (const SxPropertySet& set, const juce::File& file, bool compressed)
{
    const auto plain = exportToMemory (set);
    juce::MemoryBlock packed;
    // Compression is finished before the save begins, so its failure leaves the file untouched.
    if (compressed && ! DataEncoding::compressZlib (plain.getData(), plain.getSize(), 9, packed))
        return false;

    return AtomicFileSave::save (file, [&] (juce::OutputStream& out)
    {
        return compressed ? out.writeInt (kCompressedMagic) && out.write (packed.getData(), packed.getSize())
                          : out.writeInt (kPlainFileMagic) && out.write (plain.getData(), plain.getSize());
    });
}

// The result is never null. A file that can't be read gives an empty set, and one that breaks off
// or is refused midway gives the pairs stored up to there.
std::unique_ptr<SxPropertySet> SxPropertySet::loadFromFile (const juce::File& file)
{
    auto set = std::make_unique<SxPropertySet>();

    juce::MemoryBlock bytes;
    if (StoredFileReading::read (file, (std::size_t) SettingsFileCheck::kMaxFileBytes, bytes) != StoredFileReading::Outcome::read)
        return set;
    // The stream reads the block in place without copying it, so bytes must outlive it.
    juce::MemoryInputStream in (bytes, false);

    // "CPRP" files are the compressed form as a whole; any other first word (the
    // "PROP" magic) is followed by a binary form.
    if (in.readInt() != kCompressedMagic)
        set->readFromStream (in);
    else if (in.setPosition (0))
        set->readFromStream (in);

    return set;
}

//==============================================================================
void SxPropertySet::setChildSetValue (juce::StringRef key, const SxPropertySet& child)
{
    // The child becomes a single text pair under the key, so it is saved along with the other
    // pairs, unlike a set added with addChildSet.
    const auto xml = child.createXml();
    setValue (key, xml.get());
}

SxPropertySet SxPropertySet::getChildSetValue (juce::StringRef key) const
{
    SxPropertySet result;
    // A missing key and a text that SafeXml refuses both give an empty set.
    if (const auto xml = getXmlValue (key))
        result.readFromXml (*xml);
    return result;
}

void SxPropertySet::setColourValue (const juce::String& key, std::uint32_t colour)
{
    // Alpha sits in the lowest byte, then red, green and blue: 0x332211ff is stored as .r 17, .g
    // 34, .b 51 and .a 255.
    setInt (key + ".r", (int) ((colour >> 8) & 0xffu));
    setInt (key + ".g", (int) ((colour >> 16) & 0xffu));
    setInt (key + ".b", (int) ((colour >> 24) & 0xffu));
    setInt (key + ".a", (int) (colour & 0xffu));
}

std::uint32_t SxPropertySet::getColourValue (const juce::String& key, std::uint32_t defaultColour) const
{
    const auto channel = [&] (const char* suffix, int shift)
    {
        // A missing channel takes its byte from the default colour: with only .r stored as 17 and
        // a default of 0x000000ff the result is 0x000011ff. The mask keeps a stored number from
        // spilling into its neighbours, so 256 counts as 0.
        return ((std::uint32_t) getIntValue (key + suffix, (int) ((defaultColour >> shift) & 0xffu)) & 0xffu) << shift;
    };
    return channel (".a", 0) | channel (".r", 8) | channel (".g", 16) | channel (".b", 24);
}

//==============================================================================
void SxPropertySet::addImage (SxImageRgbaBytes* image, const juce::String& path)
{
    // The path identifies an image, so a second one under the same path is ignored and takes no
    // reference.
    if (image == nullptr || findImage (path) != nullptr)
        return;
    image->retain();
    images.push_back ({ image, path });
}

void SxPropertySet::removeImage (SxImageRgbaBytes* image)
{
    // Compares pointers, not paths, and removes one entry at most; an image added under two paths
    // keeps the other entry and its reference.
    for (auto it = images.begin(); it != images.end(); ++it)
        if (it->image == image)
        {
            // The entry goes before the reference, so the list never points to an image that this
            // release destroys. The erase also invalidates the iterator, hence the return.
            images.erase (it);
            image->release();
            return;
        }
}

// The pointer comes without a reference of its own, so a caller that keeps it beyond the entry's
// life must retain it.
SxImageRgbaBytes* SxPropertySet::findImage (const juce::String& path) const
{
    for (const auto& e : images)
        if (e.path == path)
            return e.image;
    return nullptr;
}

void SxPropertySet::addAlphaImage (SxImageAlphaByte* image, const juce::String& path)
{
    // Only the alpha list is searched, so an RGBA image with the same path is no obstacle.
    if (image == nullptr || findAlphaImage (path) != nullptr)
        return;
    image->retain();
    alphaImages.push_back ({ image, path });
}

void SxPropertySet::removeAlphaImage (SxImageAlphaByte* image)
{
    for (auto it = alphaImages.begin(); it != alphaImages.end(); ++it)
        if (it->image == image)
        {
            // The order matters as in removeImage: the entry first, then the reference it held.
            alphaImages.erase (it);
            image->release();
            return;
        }
}

SxImageAlphaByte* SxPropertySet::findAlphaImage (const juce::String& path) const
{
    for (const auto& e : alphaImages)
        if (e.path == path)
            return e.image;
    return nullptr;
}
