#pragma once

#include "widgets/base/SxComponent.h"

#include <memory>
#include <vector>

class SxColorComponent;
class SxQuorProRecommendedApp;
class SxScroller;

/** Hears which row of the Save/Share list was chosen. */
class SxProShareDialogCallback
{
public:
    virtual ~SxProShareDialogCallback() = default;
    virtual void shareActionHovered (int) {}
    /** A row's type: 0 save, 2 save preset, 8 follow us, 100 and up a program. */
    virtual void shareActionChosen (int type) = 0;
    /** The list closed without a choice (Escape). */
    virtual void shareDialogClosed() = 0;
};

/** One row of the list. */
struct ProShareObject
{
    juce::String name { "Blank" };
    juce::Image icon;
    int type = 0;
};

/** The Save/Share list: sections and rows in a scroller, built afresh after a
    choice. Transparent; shown in a call-out box by its owner. Message thread. */
class SxProShareController : public SxComponent,
                             public juce::Button::Listener,
                             public juce::AsyncUpdater
{
public:
    explicit SxProShareController (SxProShareDialogCallback* callback);
    ~SxProShareController() override;

    virtual void addSection (const juce::String& title);
    virtual void addItem (const juce::String& name, const juce::Image& icon, int type);
    virtual void clearItems();
    virtual void buildList();
    /** Up to three of the recommended programs in a section of their own. */
    virtual void addRecommendedApps();

    void paint (juce::Graphics&) override {}
    bool keyPressed (const juce::KeyPress& key) override;
    void buttonClicked (juce::Button* button) override;
    void handleAsyncUpdate() override {}

    bool isBuilt() const noexcept                     { return built; }
    int getCursor() const noexcept                    { return cursor; }
    const std::vector<std::unique_ptr<ProShareObject>>& getItems() const noexcept { return items; }
    juce::Component* getInner() const noexcept;

    SxProShareDialogCallback* callback;   ///< not owned
    /** The recommended programs offered (filled by loadRecommendedApps), and
        those chosen for the list. */
    std::vector<std::shared_ptr<SxQuorProRecommendedApp>> recommendedApps, shownRecommendedApps;

private:
    std::vector<std::unique_ptr<ProShareObject>> items;
    std::unique_ptr<SxScroller> scroller;
    SxColorComponent* inner = nullptr;   ///< owned by the scroller
    bool built = false;
    int rowHeight = 32, firstRow = 8, margin = 20, cursor = 8;
};
