/*
 * Keeps a flat property list as one "dict" XML element and reads, writes and queries it. Both
 * loaders parse through SafeXml and hand the result to takeRootFrom, which picks out the dict.
 * When a parsed document yields none, the root is null: the add methods and saveToFile then do
 * nothing, and lookups find nothing. Lookups work on a list of the children's texts that
 * childTexts builds anew for each call.
 */
#include "core/formats/PlistDocument.h"

#include "core/formats/SafeXml.h"
#include "core/formats/SxPropertySet.h"

namespace
{
    const char* const plistDocumentType =
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">";

    /** -1 undecided, 0 false, 1 true. */
    int boolFromText (const juce::String& text)
    {
        if (text == "0" || text.equalsIgnoreCase ("false"))
            return 0;
        if (text == "1" || text.equalsIgnoreCase ("true"))
            return 1;
        return -1;
    }
}

PlistDocument::PlistDocument() : root (std::make_unique<juce::XmlElement> ("dict")) {}

PlistDocument::~PlistDocument() = default;

// The old root goes first, so a null document or one without a dict ends with no root instead of
// the earlier contents.
bool PlistDocument::takeRootFrom (std::unique_ptr<juce::XmlElement> document)
{
    root.reset();
    if (document == nullptr)
        return false;

    // A dict at the top is moved in whole. A nested one, as inside a "plist" element, is copied,
    // because its parent owns it and dies with the document on return.
    if (document->hasTagName ("dict"))
        root = std::move (document);
    else if (auto* dict = document->getChildByName ("dict"))
        root = std::make_unique<juce::XmlElement> (*dict);

    return root != nullptr;
}

bool PlistDocument::loadFromText (const juce::String& text)
{
    return takeRootFrom (SafeXml::parse (text));
}

bool PlistDocument::loadFromFile (const juce::String& filePath)
{
    path = filePath;
    // juce::File expects an absolute path, so relative text is turned away before a File is made
    // from it.
    if (! juce::File::isAbsolutePath (filePath))
        return false;

    const juce::File file (filePath);
    if (! file.existsAsFile())
        return false;

    return takeRootFrom (SafeXml::parseFile (file));
}

bool PlistDocument::saveToFile (const juce::String& filePath) const
{
    if (root == nullptr || ! juce::File::isAbsolutePath (filePath))
        return false;

    juce::XmlElement::TextFormat format;   // declaration with UTF-8, line wrap 60
    format.dtd = plistDocumentType;
    return root->writeTo (juce::File (filePath), format);
}

// Key and value become two neighbouring children, without a search for an existing key. After
// adding "n" as 5 and then as 7, both pairs are kept and getInt ("n") gives 5, the first.
void PlistDocument::addEntry (const juce::String& key, const char* type, const juce::String& text)
{
    if (root == nullptr)
        return;

    root->createNewChildElement ("key")->addTextElement (key);
    root->createNewChildElement (type)->addTextElement (text);
}

void PlistDocument::addString (const juce::String& key, const juce::String& text) { addEntry (key, "string", text); }
void PlistDocument::addInt (const juce::String& key, int value)                   { addEntry (key, "integer", juce::String (value)); }
void PlistDocument::addFloat (const juce::String& key, float value)               { addEntry (key, "float", SxPropertySet::formatFloat (value)); }
void PlistDocument::addBool (const juce::String& key, bool value)                 { addEntry (key, "bool", value ? "1" : "0"); }

juce::StringArray PlistDocument::childTexts() const
{
    // Text nodes between the elements are left out, so positions count elements only and entry k
    // keeps its places 2k and 2k + 1.
    juce::StringArray texts;
    if (root != nullptr)
        for (auto* child : root->getChildIterator())
            if (! child->isTextElement())
                texts.add (child->getAllSubText());
    return texts;
}

juce::String PlistDocument::getString (const juce::String& key) const
{
    const auto texts = childTexts();
    const int i = texts.indexOf (key);
    return (i >= 0 && i + 1 < texts.size()) ? texts[i + 1] : juce::String();
}

int PlistDocument::getInt (const juce::String& key) const     { return getString (key).getIntValue(); }
float PlistDocument::getFloat (const juce::String& key) const { return getString (key).getFloatValue(); }

bool PlistDocument::getBool (const juce::String& key) const
{
    const auto texts = childTexts();
    // An undecided match doesn't end the search: with the texts "on", "maybe", "on", "1" the first
    // match is passed over and the second gives true.
    for (int i = 0; i + 1 < texts.size(); ++i)
        if (texts[i] == key)
        {
            const int decided = boolFromText (texts[i + 1]);
            if (decided >= 0)
                return decided == 1;
        }
    return false;
}

juce::String PlistDocument::getStringAt (int index) const
{
    const auto texts = childTexts();
    if (index < 0 || index >= texts.size() / 2 - 2)
        return {};
    return texts[2 * index + 1];
}

int PlistDocument::getIntAt (int index) const     { return getStringAt (index).getIntValue(); }
float PlistDocument::getFloatAt (int index) const { return getStringAt (index).getFloatValue(); }
bool PlistDocument::getBoolAt (int index) const   { return boolFromText (getStringAt (index)) == 1; }
