#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class SxImageRgbaBytes;
class SxImageAlphaByte;

/** The container of named settings: the framework's string property set (text
    keys in first-insertion order mapped to text values, case-sensitive, guarded
    by the set's lock) plus three lists beside the pairs: RGBA images with a path
    each, alpha images with a path each, and named child sets.

    Stored forms:
      - XML: <plist><dict><key>k</key><string>v</string>...</dict></plist>, which
        also carries the two image lists as packed image text;
      - binary: int32 pair count, then each key and value as zero-terminated UTF-8,
        plain or as "CPRP" followed by a zlib stream of the plain form.
    Child sets live only in memory; neither form writes them.

    The set holds one reference to each listed image: copies share images (one
    more reference each) and never copy pixels.

    The framework's getters, setters, removeValue and clear hold the lock;
    readFromXml holds it for its whole run. Copy, assignment, the binary forms and
    the list operations take no lock: callers serialise them with other use. */
class SxPropertySet : public juce::PropertySet
{
public:
    //==============================================================================
    /** An empty set with case-sensitive keys. */
    SxPropertySet();

    /** Copies the pairs, the fallback set and the key-case flag; shares the images
        (retained) with their paths and copies the child sets. */
    SxPropertySet (const SxPropertySet& other);

    /** Replaces everything by the other set's content (images shared), then
        signals a change. Assigning a set to itself does nothing. */
    SxPropertySet& operator= (const SxPropertySet& other);

    /** Releases every listed image. */
    ~SxPropertySet() override;

    //==============================================================================
    // Typed setters (an empty key is ignored; a change is signalled only when the
    // stored text changes)

    /** Stores the value's text (the framework's setter, through the key index). */
    void setValue (juce::StringRef key, const juce::var& value);

    /** Stores the text as given. */
    void setString (juce::StringRef key, const juce::String& value);

    /** Stores decimal digits with a leading minus for negatives. */
    void setInt (juce::StringRef key, int value);

    /** Stores the text that reads back as the very value (formatStoredFloat): the
        six-significant-digit notation where that holds it, more digits where not. */
    void setFloat (juce::StringRef key, float value);

    /** Stores "1" or "0". */
    void setBool (juce::StringRef key, bool value);

    /** Stores the element as a one-line XML document with its declaration (null
        stores the empty text). Replaces the framework's setter, which leaves the
        declaration out. */
    void setValue (juce::StringRef key, const juce::XmlElement* xml);

    //==============================================================================
    // Getters (the framework's, through the key index; a key not in this set is
    // looked up in the fallback set)

    /** The text stored under the key, or the default. */
    juce::String getValue (juce::StringRef key, const juce::String& defaultValue = {}) const;
    /** The stored text read as an int, or the default. */
    int getIntValue (juce::StringRef key, int defaultValue = 0) const;
    /** The stored text read as a double, or the default. */
    double getDoubleValue (juce::StringRef key, double defaultValue = 0.0) const;
    /** True when the stored text reads as a non-zero int; the default when absent. */
    bool getBoolValue (juce::StringRef key, bool defaultValue = false) const;
    /** True when the key is stored in this set (the fallback set is not asked). */
    bool containsKey (juce::StringRef key) const;

    /** A count of entries stored under the key, limited to 0 .. the number of
        pairs in the set: every entry a count announces needs at least one key of
        its own, so a larger count is damage and must not drive a long loop. */
    int getStoredCount (juce::StringRef key) const;

    /** How many times, in this process, a set has walked its whole key list to
        find keys (rebuilding its key index counts once); for tests and
        measurements of the work reads and writes do. */
    static std::int64_t getKeyListWalkCount() noexcept;

    /** The value parsed as an XML document (null when absent, refused or not XML). */
    std::unique_ptr<juce::XmlElement> getXmlValue (juce::StringRef key) const;

    /** The pairs as a hash map from key to value, for readers that look up many
        keys: through the pair list every lookup walks the keys one by one. */
    std::unordered_map<juce::String, juce::String> getPairMap() const;

    /** The index i when the key is prefix + i + suffix with i in plain decimal (no
        sign, no leading zeros) below limit; -1 otherwise. */
    static int indexInKey (const juce::String& key, const char* prefix, const char* suffix, int limit);

    /** The six-significant-digit general notation of the value widened to double,
        as printf's %g in the C locale: 0.5 gives "0.5", 1234567 "1.23457e+06". */
    static juce::String formatFloat (float value);

    /** The text setFloat stores: the general notation of the value widened to double
        with the fewest significant digits from six to nine that read back as the
        same float, in the C locale. A value six digits hold keeps formatFloat's text
        (0.5 gives "0.5"); others get more (1234567 gives "1234567", 0.1234567
        "0.1234567"), so a stored value comes back exactly. Any reader of decimal
        numbers takes either form. */
    static juce::String formatStoredFloat (float value);

    /** The one-line document text of an element: the XML declaration (version 1.0,
        encoding UTF-8), one space, then the element without line breaks. */
    static juce::String toOneLineDocument (const juce::XmlElement& element);

    //==============================================================================
    // Child sets (in memory only)

    /** Appends a copy of the set under the name unless a child of that name exists. */
    void addChildSet (const SxPropertySet& set, const juce::String& name);

    /** A copy of the named child, or an empty set for an unknown name. */
    SxPropertySet getChildSet (const juce::String& name) const;

    //==============================================================================
    // XML form

    /** A new <plist> element holding the pairs and the image lists. */
    std::unique_ptr<juce::XmlElement> createXml() const;

    /** Replaces the pairs by those of a <plist> element (the dict is its first
        child element) and adds the images it carries to the lists; images already
        listed under the same path are kept. */
    void readFromXml (const juce::XmlElement& plist);

    //==============================================================================
    // Binary form

    /** Magic of the compressed form, "CPRP" read as a little-endian int32. */
    static constexpr std::int32_t kCompressedMagic = 0x50525043;

    /** Magic of the plain file form, "PROP" read as a little-endian int32. */
    static constexpr std::int32_t kPlainFileMagic = 0x504f5250;

    /** The most bytes one read may inflate by default, all its nested compressed
        forms together: room for the largest image the program keeps in a set, a
        packed picture of 8000 x 6000 pixels that does not compress at all (its
        base-64 text), with the settings beside it. */
    static constexpr juce::int64 kDefaultMaxInflatedBytes = (juce::int64) 256 << 20;

    /** The most pairs one read takes; further pairs are refused. The framework's
        pair list looks keys up one by one, so larger sets would only slow down. */
    static constexpr int kMaxPairsPerRead = 16384;

    /** How many compressed forms may wrap one another; deeper nesting is refused. */
    static constexpr int kMaxCompressionNesting = 4;

    /** Writes the plain form; false when a write fails. */
    bool writeToStream (juce::OutputStream& out) const;

    /** Writes "CPRP" and the zlib stream (level 6) of the plain form; false when a
        write fails. */
    bool writeCompressedToStream (juce::OutputStream& out) const;

    /** Reads either binary form and merges its pairs into this set (present keys
        get the new value in place; pairs with an empty key are skipped). Reading
        ends early, keeping the pairs read, at the end of the data or at damage.
        False when the data was damaged or refused: compressed forms nested more
        than kMaxCompressionNesting deep, more than maxInflatedBytes of inflated
        data over all nested forms together, a broken or truncated zlib stream, or
        more than kMaxPairsPerRead pairs. The stream's
        position afterwards is not defined. */
    bool readFromStream (juce::InputStream& in, juce::int64 maxInflatedBytes = kDefaultMaxInflatedBytes);

    /** Writes "PROP" and the plain form, or (compressed) "CPRP" and a zlib stream
        at level 9 of it, through a temporary file that then replaces the target. */
    static bool saveToFile (const SxPropertySet& set, const juce::File& file, bool compressed);

    /** A set read from a file written by saveToFile (never null; empty when the
        file can't be read). */
    static std::unique_ptr<SxPropertySet> loadFromFile (const juce::File& file);

    /** The plain form in memory. */
    static juce::MemoryBlock exportToMemory (const SxPropertySet& set);

    //==============================================================================
    // Nested values and colours

    /** Stores the child's XML form as a one-line document under the key. */
    void setChildSetValue (juce::StringRef key, const SxPropertySet& child);

    /** The set stored under the key by setChildSetValue; empty when the key is
        absent or its value is not XML. */
    SxPropertySet getChildSetValue (juce::StringRef key) const;

    /** Stores a colour word as key.r, key.g, key.b and key.a (bytes 1, 2, 3, 0). */
    void setColourValue (const juce::String& key, std::uint32_t colour);

    /** Reads the colour word stored by setColourValue; each missing channel takes
        the default's byte, each value keeps its low 8 bits. */
    std::uint32_t getColourValue (const juce::String& key, std::uint32_t defaultColour) const;

    //==============================================================================
    // Image lists

    /** Appends the image (retained) under the path unless the path is listed. */
    void addImage (SxImageRgbaBytes* image, const juce::String& path);

    /** Removes the first entry holding this very image and releases it. */
    void removeImage (SxImageRgbaBytes* image);

    /** The image listed under the path (exact comparison), not retained; null when none. */
    SxImageRgbaBytes* findImage (const juce::String& path) const;

    /** Number of entries of the image list. */
    int getNumImages() const noexcept { return (int) images.size(); }

    /** Appends the alpha image (retained) under the path unless the path is listed. */
    void addAlphaImage (SxImageAlphaByte* image, const juce::String& path);

    /** Removes the first entry holding this very alpha image and releases it. */
    void removeAlphaImage (SxImageAlphaByte* image);

    /** The alpha image listed under the path, not retained; null when none. */
    SxImageAlphaByte* findAlphaImage (const juce::String& path) const;

    /** Number of entries of the alpha image list. */
    int getNumAlphaImages() const noexcept { return (int) alphaImages.size(); }

protected:
    /** The change notification: the pairs changed, so the key index is rebuilt
        before its next use (unless this class's own writer keeps it up to date). */
    void propertyChanged() override;

private:
    struct ImageEntry
    {
        SxImageRgbaBytes* image;
        juce::String path;
    };

    struct AlphaImageEntry
    {
        SxImageAlphaByte* image;
        juce::String path;
    };

    struct ChildEntry
    {
        juce::String name;
        std::unique_ptr<SxPropertySet> set;
    };

    std::vector<ImageEntry> images;
    std::vector<AlphaImageEntry> alphaImages;
    std::vector<ChildEntry> children;

    /** Where each key sits in the framework's pair list, so that reading or writing
        a key is a hash probe rather than a walk over every key: sets of many keys
        would otherwise be written and read in quadratic time. The framework's own
        setters and removals reach propertyChanged, which drops the index; every
        position found is checked against the list before it is used. */
    mutable std::unordered_map<juce::String, int> keyPositions;
    mutable bool keyPositionsValid = false;
    bool keepsKeyPositions = false;

    /** The key's position in the pair list, or -1 (caller holds the lock). */
    int findKey (juce::StringRef key) const;
    /** Sets or appends the pair without a change notification (caller holds the lock). */
    void storePair (const juce::String& key, const juce::String& value);
    /** storePair, then a change notification when the stored text changed. */
    void storeText (juce::StringRef key, const juce::String& value);

    void appendListsFrom (const SxPropertySet& other);
    void releaseLists();
    void readImagesFromPairs();
};
