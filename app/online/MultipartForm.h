#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** A multipart/form-data body laid out as the framework's form encoding lays
    it out: every text field in the order added, then every file part, each
    opened by "--" and the boundary, the whole closed by "--" after the last
    boundary. */
class MultipartForm
{
public:
    /** A boundary of 16 hexadecimal digits from the system's random source. */
    MultipartForm();
    /** A fixed boundary (tests). */
    explicit MultipartForm (const juce::String& boundary);

    void addField (const juce::String& name, const juce::String& value);
    void addFile (const juce::String& name, const juce::String& fileName, const juce::String& mimeType,
                  const juce::MemoryBlock& content);

    /** "multipart/form-data; boundary=" and the boundary. */
    juce::String getContentType() const;
    const juce::String& getBoundary() const noexcept { return boundary; }

    /** The body's bytes. */
    juce::MemoryBlock build() const;

private:
    struct Part
    {
        juce::String name, value, fileName, mimeType;
        juce::MemoryBlock content;
        bool isFile = false;
    };
    juce::String boundary;
    std::vector<Part> fields, files;
};
