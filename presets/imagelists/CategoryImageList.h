#pragma once

#include "widgets/base/SxComponent.h"
#include "widgets/buttons/SxImageComponent.h"

#include <vector>

/** One entry handed to a category tile: a display text and a content-bundle group. */
struct CategoryEntry
{
    juce::String text;
    juce::String group;
};

/** The shell of a category-based picture chooser: every listener operation is left
    to a subclass. A ready component nothing in the program creates yet. */
class CategoryImageList : public SxComponent,
                          public juce::Button::Listener,
                          public juce::MultiTimer,
                          public juce::ChangeListener,
                          public juce::AsyncUpdater,
                          public SxControlChangedCallback,
                          public juce::KeyListener
{
public:
    CategoryImageList() = default;
    void controlChanged (juce::Component*) override {}
};

/** The sliding panel of a category chooser; the same shell. */
class CategoryImageListSlideComponent : public SxComponent,
                                        public juce::Button::Listener,
                                        public juce::MultiTimer,
                                        public juce::ChangeListener,
                                        public juce::AsyncUpdater,
                                        public SxControlChangedCallback,
                                        public juce::KeyListener
{
public:
    CategoryImageListSlideComponent() = default;
    void controlChanged (juce::Component*) override {}
};

//==============================================================================
/** One category tile: the first picture of a content-bundle group inside the
    chooser's shadow and frame. Sizes come from the tile's size when it is built. */
class CategoryImageListButton : public SxComponent,
                                public juce::Button::Listener
{
public:
    CategoryImageListButton() = default;

    /** Builds the tile from the first entry's group; an empty list changes nothing. */
    virtual void setEntries (std::vector<CategoryEntry> entries);
    /** The image button, the first picture, the shadow and the frame, in that order. */
    virtual void build (std::vector<CategoryEntry> entries);
    /** Shows a valid picture on the button (a null picture changes nothing). */
    virtual void setImage (const juce::Image& picture);
    virtual void createButton();
    virtual void addShadow();
    virtual void addBorder();
    /** The group's first picture, through the image cache under its entry name. */
    virtual void loadFirstImage (std::vector<CategoryEntry> entries);

    void buttonClicked (juce::Button*) override {}
    void buttonStateChanged (juce::Button*) override {}

    SxImageButton* imageButton = nullptr;   ///< a child, null until built
};
