/*
 * Runs a preset or project write on a worker thread behind a busy panel. The caller reads result
 * after runThread has returned; run only stores it, so telling the user about a failure is left to
 * the caller.
 */
#include "presets/shell/DocumentSaveWindows.h"

SavePresetActivityWindow::SavePresetActivityWindow (PresetDocumentController& d, const juce::String& n,
                                                    PresetFolders::Kind k, const juce::File& f)
    : ThreadedActivityWindow ("Saving Preset...", 10000), documents (d), name (n), kind (k), folder (f)
{
}

void SavePresetActivityWindow::run()
{
    result = documents.writePresetFile (name, kind, folder);
}

SaveProjectActivityWindow::SaveProjectActivityWindow (PresetDocumentController& d, const juce::File& t)
    : ThreadedActivityWindow ("Saving Project...", 10000), documents (d), target (t)
{
}

void SaveProjectActivityWindow::run()
{
    result = documents.saveProjectFile (target);
}
