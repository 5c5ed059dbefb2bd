#include "gpu/ProgramCache.h"

#include "gpu/GLProgram.h"

ProgramCache& ProgramCache::shared()
{
    // Lives for the whole process; never destroyed, so no GL call runs at exit.
    static ProgramCache* cache = new ProgramCache();
    return *cache;
}

GLProgram* ProgramCache::find (const juce::String& name)
{
    const int i = names.indexOf (name);
    if (i < 0)
        return nullptr;

    GLProgram* program = programs[(size_t) i];
    if (program != nullptr && ! program->belongsToCurrentContext())
    {
        // Its context is gone: the GL names are dead, only the object is left.
        remove (name);
        delete program;
        return nullptr;
    }
    return program;
}

void ProgramCache::remove (const juce::String& name)
{
    const int i = names.indexOf (name);
    if (i < 0)
        return;
    names.remove (i);
    programs.erase (programs.begin() + i);
    fragmentSources.remove (i);
}

void ProgramCache::append (const juce::String& name, GLProgram* program, const juce::String& fragmentSource)
{
    names.add (name);
    programs.push_back (program);
    fragmentSources.add (fragmentSource);
}

juce::String ProgramCache::fragmentSourceFor (const juce::String& name) const
{
    const int i = names.indexOf (name);
    return i >= 0 ? fragmentSources[i] : juce::String();
}
