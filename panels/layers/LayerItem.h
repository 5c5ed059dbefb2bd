#pragma once

#include "panels/source/SelectSourceDelegate.h"
#include "widgets/animation/EaseComponentAnimator.h"
#include "widgets/base/SxComponent.h"
#include "widgets/base/SxWidgetCallbacks.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class Layer;
class LayerController;
class LayerItem;
class SelectSourceWizard;
class SubLayerItem;
class SxImageButton;
class SxImageComponent;
class SxLabel;
class SxSliderBase;

/** Hears a row's name edits. */
class LayerCenterItemCallback
{
public:
    virtual ~LayerCenterItemCallback() = default;
    virtual void nameChanged (const juce::String& text) = 0;
};

//==============================================================================
/** The name field of a layer row: the layer's name on a field picture, editable
    with a single click once the layer is selected. */
class LayerCenterItem : public SxComponent,
                        public juce::Button::Listener,
                        public juce::Label::Listener
{
public:
    LayerCenterItem (const juce::String& text, LayerCenterItemCallback* callback);

    /** An empty hook. */
    virtual void hook() {}
    /** The field picture and the label. */
    virtual void buildNameField();

    void buttonClicked (juce::Button*) override {}
    void labelTextChanged (juce::Label* label) override;
    void mouseUp (const juce::MouseEvent& e) override;

    juce::String text;
    LayerCenterItemCallback* callback = nullptr;   ///< not owned
    SxLabel* label = nullptr;                      ///< a child
    LayerItem* owner = nullptr;                    ///< the row it names
};

/** The name of a sub-row: shown, not edited. */
class SubLayerCenterItem : public LayerCenterItem
{
public:
    using LayerCenterItem::LayerCenterItem;
    void buildNameField() override;
};

//==============================================================================
/** The triangle that folds and unfolds a row's sub-layer effects. */
class SubLayerDisclosureButton : public juce::Button
{
public:
    SubLayerDisclosureButton();
    void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;
};

//==============================================================================
/** One line of the layer panel: a visibility dot, an optional source-image button,
    the layer's name, an optional opacity bar, a lock on the pinned layer's row and
    a triangle that folds the layer's sub-layer rows, which hang under it. The row
    edits its layer directly; the panel places it, drags it and keeps the
    selection. Message thread. */
class LayerItem : public SxComponent,
                  public juce::Button::Listener,
                  public SxControlChangedCallback,
                  public juce::MultiTimer,
                  public LayerCenterItemCallback,
                  public juce::Slider::Listener,
                  public juce::ComboBox::Listener,
                  public SelectSourceDelegate
{
public:
    explicit LayerItem (Layer& layerToShow);
    ~LayerItem() override;

    virtual int getRowHeight()                        { return 41; }
    virtual int getTotalHeight();
    virtual bool hasSelectedSubRow();
    virtual void buildControls();
    virtual juce::Image getBackgroundImage (bool selected);
    virtual int getSubRowCount();
    /** Attaches the sub-layer at index (-1: at the end) and makes its row; null
        (nothing changed) when the layer does not take it. */
    virtual SubLayerItem* addSubLayerRow (Layer* subLayer, int index);
    virtual void moveSubRow (int index, SubLayerItem* subRow);
    virtual void layoutSubRows();
    virtual int nearestSubRowIndex (SubLayerItem* subRow);
    virtual void hideVisibilityToggle();
    virtual void openSourceImageWizard();

    void updateDisclosure();

    void update() override;
    void controlChanged (juce::Component* control) override;
    void buttonClicked (juce::Button* button) override          { controlChanged (button); }
    /** The opacity bar reports only when the mouse button is released. */
    void sliderValueChanged (juce::Slider* slider) override     { controlChanged (slider); }
    void comboBoxChanged (juce::ComboBox* box) override         { controlChanged (box); }
    void nameChanged (const juce::String& text) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void timerCallback (int timerID) override;

    Layer& layer;
    LayerController* panel = nullptr;        ///< set by the panel right after creation
    bool pinned = false;
    bool dragMoved = false;                  ///< set by the panel while it drags the row

    LayerCenterItem* nameField = nullptr;
    SxSliderBase* opacitySlider = nullptr;
    SxImageButton* sourceImageButton = nullptr;
    SxImageButton* visibilityButton = nullptr;
    SubLayerDisclosureButton* disclosureButton = nullptr;
    SxImageComponent* background = nullptr;
    SxImageComponent* lockIcon = nullptr;
    SxComponent* subRowContainer = nullptr;  ///< "ItemLayerContainer"
    std::vector<SubLayerItem*> subRows;      ///< in the layer's sub-layer order

    /** The wizard this row opened last (shown as a slide-in, which owns it). */
    juce::Component::SafePointer<SelectSourceWizard> sourceWizard;
    EaseComponentAnimator animator;

protected:
    /** The visibility dot's images for the layer's state. */
    virtual void updateVisibilityImages();
    /** The "left, top, right, top + total height" bounds text of the row. */
    void rewriteBoundsHeight (bool useCurrentY);
};

//==============================================================================
/** The row of one sub-layer effect, under its parent layer's row. */
class SubLayerItem : public LayerItem
{
public:
    SubLayerItem (Layer& subLayer, LayerItem* parentRow);

    int getRowHeight() override                     { return 26; }
    int getTotalHeight() override                   { return 26; }
    void buildControls() override;
    juce::Image getBackgroundImage (bool selected) override;
    int getSubRowCount() override                   { return 0; }

    void update() override;
    void controlChanged (juce::Component* control) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    LayerItem* parentRow = nullptr;
    juce::Label* stageLabel = nullptr;

protected:
    void updateVisibilityImages() override;
};
