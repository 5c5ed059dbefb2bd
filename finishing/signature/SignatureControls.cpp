// The signature layer's "Adjust" page: the stroke sliders, then a column with the
// style switch over the Type and Paint panels (one shown at a time), described as
// rows that the widget toolkit builds; the paint editor opens over the drawn preview.

#include "finishing/signature/VelmoriaSignatureLayer.h"

#include "finishing/FinishingControls.h"
#include "finishing/signature/SignatureMask.h"

#include "core/raster/SxImageAlphaByte.h"

// Builds the page from top to bottom: the two stroke sliders, then one column with the style
// switch and both panels. Both panels are created whatever the style is, and updateControls then
// hides one of them, so changing the style needs no rebuilding. Without a page the method stops
// after the base controls and the drawing mask.
void VelmoriaSignatureLayer::createControls()
{
    Layer::createControls();
    // Comes before the page is asked for, because the paint panel's drawing control below is
    // handed the mask's pointer. An existing mask is left alone, so building the controls again
    // doesn't wipe it.
    if (drawingMask == nullptr)
        resetDrawingMask();
    auto* page = FinishingControls::beginAdjustPage (*this);
    if (page == nullptr)
        return;
    page->setRowLayout (-2, 3);   // tighter rows: the style column sits close under the sliders

    using Spec = LayerControlSpec;
    using Row = LayerControlRow;
    auto& s = settings;

    page->addRow (Row::pair (Spec::slider ("brushSizeSlider", "Stroke Size", s.mBrushSize,
                                           "Move left for small detailed strokes and right for large thick strokes. The "
                                           "smaller the strokes the more accurate the drawing."),
                             Spec::slider ("brushThicknessSlider", "Stroke Volume", s.brushThickness,
                                           "Adjusts the overall thickness of the strokes.")), *this);
    auto style = Spec::segments ("sigStyleSegmentController", "Signature Style", s.sigStyle, { "Type", "Paint" },
                                 { "Sign using keyboard and fonts installed on your device.",
                                   "Manually sign using a paint editor." });

    // The chip gets the same bounds as the drawn preview and is listed after it, so it covers the
    // preview. Its ID is answered like the Edit button's in adjustPageControlChanged, which is how
    // selecting the preview opens the paint editor.
    auto editOverlay = Spec::colourChip ("sigEditColorButton", {}, editOverlayColour, "Select this box to open paint editor");
    // The ID "paintPanel" is the one updateControls shows and hides the row by, so the two must
    // stay the same. The mask pointer may be null here when the mask couldn't be created.
    auto paintPanel = Row::holder ("paintPanel", 230,
                                    { Spec::caption ("paintEditorLabel", "Paint Editor").at ("0, 0, left + 70, top + 17"),
                                      Spec::drawing ("signatureDrawnComponent", s.drawLists, drawingMask.get(), 20.0f, false)
                                          .at ("5, 20, parent.width - 5, top + 90"),
                                      editOverlay.at ("5, 20, parent.width - 5, top + 90"),
                                      FinishingControls::accentButton ("editSigButton", "Edit",
                                                                       "Open paint editor to change or redo signature.")
                                          .at ("160, 121, left + 72, top + 26"),
                                      Spec::colourSlider ("colorPicker", "Paint Color", s.sigColor, s.sigColorStrength,
                                                          "Change opacity of signature.", "Select to change paint color.")
                                          .at ("0, 150, left + parent.width - 3, top + 45") });

    auto spacing = Spec::segmentBar ("lineSpacingSegmentController", s.textSpacingMode, { "Single", "Double" },
                                     "Switch between single and doubled spacing between lines of text");
    auto align = Spec::segmentBar ("componentSegController", s.alignmentMode, { " ", " ", " " },
                                   "Aligns the on-document text to the left, center or right (does not show change in the "
                                   "text editor)",
                                   { "icon_align_left", "icon_align_center", "icon_align_right" }, { 0.15f, 0.49f, 0.81f });
    auto editor = Spec::textEditor ("sigTextEditor", s.text, "Bubble Text....");
    // With no font chosen (item 0) the box names the font the signature is drawn with.
    auto fontBox = Spec::comboBox ("VelmoriaSignatureLayerTextFontComboBox", {}, s.currentSelectedFont.editableItemId(),
                                   installedSignatureFonts(), {}, 0, 250,
                                   "Browse through the font styles installed on your computer.");
    // Only the typeface name is taken from this font; the font itself is dropped at once.
    fontBox.secondTooltip = signatureFontForItem (0, 16.0f, nullptr).getTypefaceName();
    // The colour row carries the same ID and the same two settings as the one in the paint panel,
    // so typed and painted signatures share one colour and strength. A change to one row's
    // settings should be made to both.
    auto typePanel = Row::holder ("typePanel", 230,
                                   { Spec::caption ("lineSpacingLabel", "Line Spacing").at ("0, 0, left + 70, top + 17"),
                                     spacing.at ("2, 18, left + 90, top + 27"),
                                     Spec::caption ("textAlignLabel", "Text Align").at ("105, 0, left + 70, top + 17"),
                                     align.at ("parent.width - 126, 18, left + 122, top + 27"),
                                     editor.at ("5, 53, parent.width - 5, top + 86"),
                                     fontBox.at ("4, 147, left + 146, top + 26"),
                                     FinishingControls::accentButton ("applyTextButton", "Apply", "Use this to update signature changes.")
                                         .at ("160, 147, left + 72, top + 26"),
                                     Spec::colourSlider ("colorPicker", "Text Color", s.sigColor, s.sigColorStrength,
                                                         "Change opacity of signature.", "Select to change paint color.")
                                         .at ("0, 175, left + parent.width - 3, top + 45") });

    // The style switch over the two panels, in one column; the panels share a place
    // below the switch and updateControls shows one of them.
    const juce::String panelBounds ("0, 55, left + parent.width, top + 230");
    // The switch takes the top 53 units and the panels start at 55 with a height of 230, so they
    // end at 285, inside the column's 300.
    page->addRow (Row::columnOf ("funStuffUIContainer", "0, 0, left + 227, top + 300",
                                 { style.at ("0, 0, left + parent.width, top + 53") },
                                 { paintPanel.at (panelBounds), typePanel.at (panelBounds) })
                      .withOffsetBefore (-4), *this);

    page->finishLayout();
    // Has to follow the addRow calls: updateControls looks up the style switch and returns early
    // when it isn't on the page, which would leave both panels in the same place. The last layout
    // then runs with the panel choice made.
    updateControls();
    page->layoutRows (true);
}

// Brings the Apply button and the choice of panel in line with the layer's state.
void VelmoriaSignatureLayer::updateControls()
{
    Layer::updateControls();
    auto* page = FinishingControls::firstPage (*this);
    // The style switch stands for the whole page: until it has been added there are no panels to
    // show or hide, and only the base update runs.
    if (page == nullptr || page->findControl ("sigStyleSegmentController") == nullptr)
        return;
    page->setControlEnabled ("applyTextButton", unappliedEdits);
    page->clearPendingVisibility();
    // The two conditions are exact opposites, so one panel is shown at a time; a style value other
    // than typed shows the paint panel.
    page->setRowShown ("typePanel", settings.sigStyle == SignatureSettings::typed);
    page->setRowShown ("paintPanel", settings.sigStyle != SignatureSettings::typed);
    page->layoutRows (false);
}

// Answers the text editor, the font box and the two ways into the paint editor by control ID. True
// means the change was dealt with here; other controls, such as the sliders, the style switch and
// the Apply button, give false and are left to the caller.
bool VelmoriaSignatureLayer::adjustPageControlChanged (juce::Component* component)
{
    const auto id = FinishingControls::idOf (component);
    if (id == "sigTextEditor")
    {
        if (auto* editor = dynamic_cast<juce::TextEditor*> (component))
            editText (editor->getText());
        // Still true when the cast fails: the ID belongs to this page, and the text is simply not
        // taken.
        return true;
    }
    if (id == "VelmoriaSignatureLayerTextFontComboBox")
    {
        // A combo box with nothing selected reports ID 0, so chooseFont has to accept that value
        // as well as the listed items.
        if (auto* combo = dynamic_cast<juce::ComboBox*> (component))
            chooseFont (combo->getSelectedId());
        return true;
    }
    if (id == "editSigButton" || id == "sigEditColorButton")
    {
        // The drawing control's ID and the 20 match those given to the drawing in createControls;
        // change them together.
        if (auto* page = FinishingControls::firstPage (*this))
            page->openDrawingEditor ("signatureDrawnComponent", "Signature Editor", 20.0f);
        return true;
    }
    return false;
}

// Sets every pixel of the mask to 255, creating the mask first when there is none. An existing
// mask is refilled in place and not replaced, so the pointer given to the drawing control stays
// valid.
void VelmoriaSignatureLayer::resetDrawingMask()
{
    if (drawingMask == nullptr)
        drawingMask = SxRef<SxImageAlphaByte> (SxImageAlphaByte::tryCreateBlank (drawingMaskWidth, drawingMaskHeight));
    // Creation can fail when memory runs out; the mask then stays null and the next createControls
    // tries again.
    if (drawingMask != nullptr)
        drawingMask->fill (255);
}
