#pragma once

#include <juce_core/juce_core.h>

#include <vector>

class GLProgram;

/** The process-wide cache through which GPU filters share compiled programs by name.

    Three parallel lists: names, programs and the fragment source each program was
    built from. The cache does not own its programs; whoever replaces an entry
    deletes the replaced program. An entry made under a GL context that has since
    been lost is dropped (and its program freed without GL calls) when it is looked
    up, so the caller builds the program again. No lock: used under the render lock. */
class ProgramCache
{
public:
    /** An empty cache (the process uses shared()). */
    ProgramCache() = default;

    /** Frees the lists only. */
    virtual ~ProgramCache() = default;

    /** The one process-wide cache. */
    static ProgramCache& shared();

    /** The program stored under the name, or null (also when it belonged to a lost context). */
    GLProgram* find (const juce::String& name);

    /** Removes the name with its program and source, keeping the order of the rest;
        does not delete the program. An absent name does nothing. */
    void remove (const juce::String& name);

    /** Appends an entry (the filter base's insertion step). */
    void append (const juce::String& name, GLProgram* program, const juce::String& fragmentSource);

    /** The fragment source stored under the name; empty when the name is absent. */
    juce::String fragmentSourceFor (const juce::String& name) const;

    /** Number of entries. */
    int size() const noexcept                          { return names.size(); }

    /** The name of entry i. */
    juce::String nameAt (int i) const                  { return names[i]; }

    /** The program of entry i (null outside the range). */
    GLProgram* programAt (int i) const                 { return juce::isPositiveAndBelow (i, (int) programs.size()) ? programs[(size_t) i] : nullptr; }

private:
    juce::StringArray names;
    std::vector<GLProgram*> programs;
    juce::StringArray fragmentSources;

    JUCE_DECLARE_NON_COPYABLE (ProgramCache)
};
