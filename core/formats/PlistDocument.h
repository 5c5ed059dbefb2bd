#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** A property-list document in the typed style: a "dict" element whose children
    alternate between a "key" element and a typed value element ("string",
    "integer", "float" or "bool"). Entry k is the pair of children 2k and 2k + 1.

    Value texts: strings as given, integers in decimal, floats in the
    six-significant-digit general notation of SxPropertySet::formatFloat,
    booleans as "1" or "0". */
class PlistDocument
{
public:
    /** A document with an empty "dict" root. */
    PlistDocument();

    /** Deletes the root. */
    ~PlistDocument();

    /** Parses the text; the root becomes a copy of the document element when it
        is a "dict", otherwise of its first child element named "dict". False (and
        no root) when the text is refused, doesn't parse or holds no "dict". */
    bool loadFromText (const juce::String& text);

    /** Remembers the path, then loads the file as loadFromText does; false when
        there is no file or it holds no "dict". */
    bool loadFromFile (const juce::String& path);

    /** Writes the root as an XML file: the declaration (UTF-8), the standard
        property-list document type line, then the "dict" element, with the line
        wrap length 60. The file is replaced atomically; false when writing fails
        or there is no root. */
    bool saveToFile (const juce::String& path) const;

    /** True when there is a root. */
    bool isValid() const noexcept { return root != nullptr; }

    /** The path of the last file loaded. */
    const juce::String& getPath() const noexcept { return path; }

    /** Appends a "key" element and a "string" element with the text. */
    void addString (const juce::String& key, const juce::String& text);

    /** Appends a "key" element and an "integer" element with the decimal value. */
    void addInt (const juce::String& key, int value);

    /** Appends a "key" element and a "float" element with the value's text. */
    void addFloat (const juce::String& key, float value);

    /** Appends a "key" element and a "bool" element with "1" or "0". */
    void addBool (const juce::String& key, bool value);

    /** The text of the child after the first child (key or value alike) whose
        whole text equals the key; empty when none matches or the match is the
        last child. */
    juce::String getString (const juce::String& key) const;

    /** getString read as its leading decimal integer (0 when none). */
    int getInt (const juce::String& key) const;

    /** getString read as its leading decimal number (0 when none). */
    float getFloat (const juce::String& key) const;

    /** Scans the children for the key: for a match the next child's text decides
        ("0" or "false" false, "1" or "true" true, letters in any case); any other
        text lets the scan go on. False when nothing decides. */
    bool getBool (const juce::String& key) const;

    /** The text of child 2 x index + 1 when index < (number of children / 2) - 2;
        otherwise empty. */
    juce::String getStringAt (int index) const;

    /** getStringAt read as an integer (0 outside the range). */
    int getIntAt (int index) const;

    /** getStringAt read as a number (0 outside the range). */
    float getFloatAt (int index) const;

    /** getStringAt read as a bool: "1" or "true" (any case) give true, anything
        else false. */
    bool getBoolAt (int index) const;

    /** The root element (null after a failed load). */
    const juce::XmlElement* getRoot() const noexcept { return root.get(); }

private:
    std::unique_ptr<juce::XmlElement> root;
    juce::String path;

    bool takeRootFrom (std::unique_ptr<juce::XmlElement> document);
    juce::StringArray childTexts() const;
    void addEntry (const juce::String& key, const char* type, const juce::String& text);

    JUCE_DECLARE_NON_COPYABLE (PlistDocument)
};
