#pragma once

#include "presets/browser/PresetFolders.h"
#include "presets/documents/PresetDocumentController.h"
#include "widgets/panels/ThreadedActivityWindow.h"

/** "Saving Preset...": writes a preset or layer preset on the worker while the
    busy panel is up. */
class SavePresetActivityWindow : public ThreadedActivityWindow
{
public:
    SavePresetActivityWindow (PresetDocumentController& documents, const juce::String& name,
                              PresetFolders::Kind kind, const juce::File& folder);
    void run() override;

    PresetDocumentController::Result result;

private:
    PresetDocumentController& documents;
    const juce::String name;
    const PresetFolders::Kind kind;
    const juce::File folder;
};

/** "Saving Project...": writes a project on the worker while the busy panel is up. */
class SaveProjectActivityWindow : public ThreadedActivityWindow
{
public:
    SaveProjectActivityWindow (PresetDocumentController& documents, const juce::File& target);
    void run() override;

    PresetDocumentController::Result result;

private:
    PresetDocumentController& documents;
    const juce::File target;
};
