/*
 * Collects text fields and files, then writes them out as one multipart body. Text and file parts
 * sit in separate lists, so build() puts the fields first even if a file was added earlier.
 * build() changes nothing and can be called again.
 */
#include "app/online/MultipartForm.h"

MultipartForm::MultipartForm()
    : boundary (juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()))
{
}

MultipartForm::MultipartForm (const juce::String& b) : boundary (b) {}

void MultipartForm::addField (const juce::String& name, const juce::String& value)
{
    Part p;
    p.name = name;
    p.value = value;
    fields.push_back (std::move (p));
}

void MultipartForm::addFile (const juce::String& name, const juce::String& fileName, const juce::String& mimeType,
                             const juce::MemoryBlock& content)
{
    Part p;
    p.name = name;
    p.fileName = fileName;
    p.mimeType = mimeType;
    p.content = content;
    p.isFile = true;
    files.push_back (std::move (p));
}

juce::String MultipartForm::getContentType() const
{
    return "multipart/form-data; boundary=" + boundary;
}

juce::MemoryBlock MultipartForm::build() const
{
    juce::MemoryOutputStream data;
    // Each part ends by writing the delimiter for whatever follows, so only the first is written
    // here and the end needs just "--". With boundary B and one field of value 1, the body runs
    // "--B", header, blank line, "1", "--B--".
    data << "--" << boundary;
    for (const auto& f : fields)
        data << "\r\nContent-Disposition: form-data; name=\"" << f.name << "\"\r\n\r\n" << f.value << "\r\n--" << boundary;
    for (const auto& f : files)
    {
        data << "\r\nContent-Disposition: form-data; name=\"" << f.name << "\"; filename=\"" << f.fileName << "\"\r\n";
        if (f.mimeType.isNotEmpty())
            data << "Content-Type: " << f.mimeType << "\r\n";
        data << "Content-Transfer-Encoding: binary\r\n\r\n";
        data.write (f.content.getData(), f.content.getSize());
        data << "\r\n--" << boundary;
    }
    data << "--\r\n";
    return data.getMemoryBlock();
}
