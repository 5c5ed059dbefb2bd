// The pen contour layer's "Adjust" page: described as rows that the widget toolkit
// builds; the rows of the other extractions hide with the edge type.

#include "finishing/contours/Tratto.h"

#include "finishing/FinishingControls.h"

namespace
{
    using Spec = LayerControlSpec;
    using Row = LayerControlRow;
}

namespace
{
    /** An edge-type row and the extractions it shows for. */
    struct EdgeRow
    {
        // Has to equal the id of the slider row added in createControls; rename the two together,
        // or the row stops following the edge type.
        const char* id;
        std::initializer_list<int> types;
    };

    // Type 2 shows Radius and Extra Detail, type 6 shows its own Detail and Outline Thickness, and
    // type 0 matches no entry, so all eight rows hide. Two sliders are labelled "Detail", but
    // detailSliderLocal (1, 5) and smoothingSliderLocal (6) share no type and so never show
    // together.
    const EdgeRow edgeRows[] {
        { "detailSliderLocal", { 1, 5 } },      { "radiusSliderLocal", { 2, 3 } },
        { "extraDetailSliderLocal", { 2 } },    { "whitePointSliderLocal", { 3 } },
        { "thicknessSliderLocal", { 4 } },      { "blobRemovalSliderLocal", { 5 } },
        { "smoothingSliderLocal", { 6 } },      { "outlineSizeSliderLocal", { 6 } },
    };

/** Shows the rows of the current extraction only, at once or over 400 ms. */
void showEdgeTypeRows (Tratto& layer, bool immediately)
{
    // No page means createControls has not built one for this layer, and there is nothing to show
    // or hide.
    auto* page = FinishingControls::firstPage (layer);
    if (page == nullptr)
        return;
    page->clearPendingVisibility();
    for (const auto& row : edgeRows)
    {
        // Each listed row gets an explicit state, hidden as well as shown, so rows left over from
        // the previous edge type go away. A row with several types shows as soon as one of them
        // matches.
        bool shown = false;
        for (int type : row.types)
            shown = shown || layer.settings.edgeType == type;
        page->setRowShown (row.id, shown);
    }
    // Laid out once, after all the states are set, so the page moves in a single step instead of
    // once per row.
    page->layoutRows (immediately);
}
}

// Builds the rows in display order. The style is read here once and decides which rows exist at
// all, while the edge type only decides which of the existing rows are visible.
void Tratto::createControls()
{
    auto* page = FinishingControls::openAdjustPage (*this);
    if (page == nullptr)
        return;

    auto& s = settings;
    const bool strokeStyle = usesPaintedStrokes();
    // Can only be true in the painted style; the ink style therefore keeps its colour slider
    // whatever pigmentFollowsStylizedColor says.
    const bool followsStylized = strokeStyle && pigmentFollowsStylizedColor();

    // The order of the entries follows the values of pigmentMode: 0 paint, 1 tinted paint, 2 solid
    // colour. Reordering them would change what saved layers mean.
    if (strokeStyle && ! followsStylized)
        page->addRow (Row::holder ("pigmentModeHolder", 30,
                                   { Spec::comboBox ("pigmentModeCombo", "Pigment", s.pigmentMode,
                                                     { "Paint Color", "Tinted Paint", "Solid Color" }, {}, 1, 120)
                                         .at ("0, 0, left + 280, top + 30") }), *this);
    if (followsStylized)
        page->addRow (Row::single (Spec::caption ("pigmentOwnerLabel", "Color controlled by Stylized Color").withHeight (30)), *this);
    // The colour slider also carries the opacity. When it is left out because another effect owns
    // the colour, the else branch adds a plain opacity slider so that the value stays editable.
    if (! followsStylized)
        page->addRow (Row::single (Spec::colourSlider ("strokeColorPickerLocal", "Stroke Color", s.strokeColor, s.opacity,
                                                       "Stroke opacity",
                                                       strokeStyle ? "Pigment tint for Tinted Paint or Solid Color"
                                                                   : "Stroke color")), *this);
    else
        page->addRow (Row::single (Spec::slider ("contourOpacity", "Stroke Opacity", s.opacity,
                                                 "Opacity of the contour strokes")), *this);

    // The rows of every extraction are added whatever the current type is; switching the type
    // later only toggles them and needs no rebuilt page.
    page->addRow (Row::single (Spec::slider ("detailSliderLocal", "Detail", s.detail, "Controls edge detail / sensitivity")), *this);
    page->addRow (Row::single (Spec::slider ("radiusSliderLocal", "Radius", s.radius, "Controls edge radius")), *this);
    page->addRow (Row::single (Spec::slider ("extraDetailSliderLocal", "Extra Detail", s.extraDetail, "Sharpens DOG edges")), *this);
    page->addRow (Row::single (Spec::slider ("whitePointSliderLocal", "White Point", s.whitePoint,
                                             "Adaptive threshold sensitivity")), *this);
    page->addRow (Row::single (Spec::slider ("thicknessSliderLocal", "Thickness", s.thickness, "Line thickness")), *this);
    page->addRow (Row::single (Spec::slider ("blobRemovalSliderLocal", "Smoothness", s.blobRemoval,
                                             "Removes small blobs / smooths ink")), *this);
    page->addRow (Row::single (Spec::slider ("smoothingSliderLocal", "Detail", s.smoothing, "Edge detail")), *this);
    page->addRow (Row::single (Spec::slider ("outlineSizeSliderLocal", "Outline Thickness", s.outlineSize, "Outline radius")), *this);
    // The painted style shows no Lost Edges slider, yet settings.lostEdges still reaches its
    // strokes through updateStrokeMask, with the value a preset or a load gave it.
    if (strokeStyle)
        page->addRow (Row::single (Spec::slider ("strokeDensitySlider", "Stroke Density", s.strokeDensity,
                                                 "Add more brush marks and subtle contours while keeping the same stroke "
                                                 "thickness")), *this);
    else
        page->addRow (Row::single (Spec::slider ("lostEdgesSlider", "Lost Edges", s.lostEdges,
                                                 "Let weak boundaries disappear while retaining strong contours")), *this);
    if (strokeStyle)
    {
        page->addRow (Row::single (Spec::slider ("brushTextureSlider", "Brush Texture", s.brushTexture,
                                                 "Move from loaded pigment to dry bristle tracks")), *this);
        page->addRow (Row::holder ("varyContourHolder", 36,
                                   { FinishingControls::accentButton ("varyContourButton", "New Stroke Variation",
                                                                      "Vary lost edges and brush marks while keeping density, "
                                                                      "thickness, texture, and color settings")
                                         .at ("0, 0, left + 220, top + 30") }), *this);
    }

    // The rows must be complete before showEdgeTypeRows looks them up by id.
    page->finishLayout();
    showEdgeTypeRows (*this, true);   // the first placement is not animated
    Layer::updateControls();
}

void Tratto::updateControls()
{
    // The painted style switches its rows at once; the ink style animates the change.
    showEdgeTypeRows (*this, usesPaintedStrokes());
    Layer::updateControls();
}
