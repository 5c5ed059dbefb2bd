// The compound picture-chooser rows: where their captions, thumbnails and sliders
// sit, which list each selection call reaches, and the bare slider an empty
// caption leaves.

#include "OptionalUiHost.h"

#include "optional/ui/imagelist/MultiSelectionImageList.h"
#include "optional/ui/imagelist/SxColorPickerImageList.h"
#include "optional/ui/imagelist/SxLabelImageListSliderWithColorPickerInImageList.h"
#include "optional/ui/imagelist/SxLabelImageListWithColorPickerInImageList.h"
#include "optional/ui/imagelist/SxLabelMultiSelectionImageListSlider.h"
#include "optional/ui/imagelist/SxMobileLabelDualImageListColorPicker.h"
#include "widgets/base/SxLabel.h"
#include "widgets/colour/SxColorPicker.h"
#include "widgets/colour/SxColorPickerRows.h"
#include "widgets/imagelist/GenericImageList.h"
#include "widgets/sliders/SxSliderBase.h"

namespace
{
    /** Encoded PNG swatches named "tile0" .. "tileN-1". */
    struct Tiles
    {
        // The work runs in two passes. Every swatch is first encoded into blocks, and only then
        // are the addresses collected, so no later push_back can grow blocks under a pointer
        // already taken.
        explicit Tiles (int count, float hueShift)
        {
            for (int i = 0; i < count; ++i)
            {
                juce::Image tile (juce::Image::ARGB, 64, 64, true);
                juce::Graphics g (tile);
                // The hue steps by 0.1 from hueShift, so in the fixture the papers run from 0.0 to
                // 0.5 and the inks from 0.5 to 0.8. Each tile fades towards a darker, paler
                // corner, which lets the eye tell neighbours apart in a screenshot.
                g.setGradientFill (juce::ColourGradient (juce::Colour::fromHSV (hueShift + (float) i * 0.1f, 0.7f, 0.9f, 1.0f), 0, 0,
                                                         juce::Colour::fromHSV (hueShift + (float) i * 0.1f, 0.4f, 0.4f, 1.0f), 64, 64, false));
                g.fillAll();
                juce::MemoryOutputStream out;
                juce::PNGImageFormat().writeImageToStream (tile, out);
                blocks.push_back (out.getMemoryBlock());
                names.add ("tile" + juce::String (i));
            }
            for (auto& b : blocks)
            {
                // These are raw addresses inside blocks, so blocks must neither change nor go away
                // while data is in use.
                data.push_back (b.getData());
                sizes.push_back ((int) b.getSize());
            }
        }

        // The source is built from pointers into this object's own vectors, so a Tiles has to
        // outlive the rows it feeds.
        ImageListSource source() const { return ImageListSource::fromEmbedded ((int) blocks.size(), data.data(), names, sizes.data()); }

        std::vector<juce::MemoryBlock> blocks;
        std::vector<const void*> data;
        std::vector<int> sizes;
        juce::StringArray names;
    };

    // Taken alone, this expression fills the parent. The tests still expect rows 60 high in a
    // column 400 high, so the height does not come from here.
    const juce::String kLayout ("0, 0, left + parent.width, top + parent.height");

    class ImageListRows : public ::testing::Test
    {
    protected:
        ImageListRows()
        {
            // The 240-pixel width set here is the base for the x positions in the tests; changing
            // it shifts the right-hand thumbnails.
            host.controlColumn.addAndMakeVisible (column);
            column.setBounds (0, 0, 240, 400);
        }

        OptionalUiHost host;
        Tiles papers { 6, 0.0f }, inks { 4, 0.5f };
        SxColourWord colour = makeColourWord (255, 40, 120, 200);
        float amount = 0.25f;
        // It is declared last so that it is destroyed first: the rows go while the tiles, colour
        // and amount they point to still exist.
        SxComponent column;   // owns the rows under test
    };
}

// Covers the row with one list: its geometry first, then that calls made on the row arrive at the
// list and at the picker inside it.
TEST_F (ImageListRows, CaptionAndPickerListRow)
{
    auto* row = new SxLabelImageListWithColorPickerInImageList ("unused", "Paper :", "Paper Color : ", &colour,
                                                                papers.source(), "Papers", false, false, kLayout);
    column.addAndMakeVisible (row);
    EXPECT_EQ (row->getBounds(), juce::Rectangle<int> (0, 0, 240, 60));
    EXPECT_EQ (row->caption->getName(), "SxLabelSliderLabel");
    EXPECT_EQ (row->caption->getBounds(), juce::Rectangle<int> (240 - 220, 25, 150, 23));
    EXPECT_EQ (row->caption->getJustificationType(), juce::Justification (juce::Justification::centredRight));
    // Both flags start as true so that the false below must have been written by the call. The
    // second one is there only because the call fills two.
    bool takesClicks = true, childrenTakeClicks = true;
    row->caption->getInterceptsMouseClicks (takesClicks, childrenTakeClicks);
    EXPECT_FALSE (takesClicks);
    // The thumbnail ends at x 235, five pixels short of the column's edge, and at y 60, the row's
    // full height.
    EXPECT_EQ (row->list->getBounds(), juce::Rectangle<int> (185, 10, 50, 50));
    EXPECT_EQ (row->list->columns, 3);
    EXPECT_TRUE (row->list->popUp);
    EXPECT_EQ (row->list->title, "Papers");
    ASSERT_NE (row->list->thumbnailButton, nullptr);
    ASSERT_NE (row->list->picker, nullptr);   // made when the list is built

    // The call passes through two levels, from the row to the list's picker row and on to the
    // colour picker inside it.
    row->setAlphaShown (true);
    EXPECT_TRUE (row->list->picker->picker->isShowingAlpha());
    // The six papers give indices 0 to 5. Choosing 4 first means the lookup by name below has to
    // move the index to 2 and cannot pass on a leftover value.
    row->setSelectedIndex (4);
    EXPECT_EQ (row->list->selectedIndex, 4);
    row->selectByName ("tile2");
    EXPECT_EQ (row->list->selectedIndex, 2);
}

// This row holds two lists, so besides the geometry the test checks that a selection meant for one
// leaves the other alone.
TEST_F (ImageListRows, DualRowPlacesTheFirstListAfterItsCaption)
{
    auto* row = new SxMobileLabelDualImageListColorPicker ("paperList", "Paper", papers.source(), "Papers", "Ink :",
                                                           inks.source(), "Inks", "Ink Color : ", &colour,
                                                           false, false, kLayout);
    column.addAndMakeVisible (row);
    EXPECT_EQ (row->getBounds(), juce::Rectangle<int> (0, 0, 240, 60));
    EXPECT_EQ (row->caption->getBounds(), juce::Rectangle<int> (2, 25, 190, 23));
    // The first thumbnail starts 20 pixels after the caption's text (a 100-pixel caption: x 120).
    const int measured = row->caption->getTextWidth();
    // The next check is built from this measured width, so a label that measured nothing would
    // shift both sides alike. This line rules that out.
    EXPECT_GT (measured, 10);
    EXPECT_EQ (row->list->getBounds(), juce::Rectangle<int> (measured + 20, 10, 50, 50));
    EXPECT_EQ (row->list->getName(), "paperList");
    // The second caption spans x 110 to 178 and so ends seven pixels before the picker list at
    // 185.
    EXPECT_EQ (row->secondCaption->getBounds(), juce::Rectangle<int> (240 - 130, 25, 68, 23));
    EXPECT_EQ (row->pickerList->getBounds(), juce::Rectangle<int> (185, 10, 50, 50));
    EXPECT_EQ (row->pickerList->getName(), "Inks");
    EXPECT_EQ (row->pickerList->title, "Inks");

    // Both sources contain a "tile3", so the name alone cannot show which list was reached. The
    // picker list staying at 0 does.
    row->selectByName ("tile3");
    EXPECT_EQ (row->list->selectedIndex, 3);
    EXPECT_EQ (row->pickerList->selectedIndex, 0);
    row->selectPickerListByName ("tile1");
    EXPECT_EQ (row->pickerList->selectedIndex, 1);
    EXPECT_EQ (row->list->selectedIndex, 3);

    // update reloads the picker from the colour word.
    colour = makeColourWord (255, 250, 10, 10);
    // The row was given the address of colour, and the test wrote the new value straight into that
    // variable, so the row learns of it through this call.
    row->update();
    EXPECT_EQ (row->pickerList->picker->picker->getColour(), colour);
}

// Takes the two slider rows in turn. Both sit at the column's origin and overlap, which does no
// harm because each row's parts are measured in its own coordinates.
TEST_F (ImageListRows, SliderRowsAndTheirLists)
{
    auto* multi = new SxLabelMultiSelectionImageListSlider ("textures", nullptr, "Textures", papers.source(), "Textures",
                                                            false, false, kLayout, false, false);
    column.addAndMakeVisible (multi);
    // The row is tied to amount here; further down the test writes amount directly and expects
    // update to carry the value to the slider.
    multi->setValuePointer (&amount);
    EXPECT_EQ (multi->getBounds(), juce::Rectangle<int> (0, 0, 240, 60));
    EXPECT_EQ (multi->caption->getName(), "SxLabelImageListSliderLabel");
    EXPECT_EQ (multi->caption->getBounds(), juce::Rectangle<int> (0, 5, 190, 23));
    EXPECT_EQ (multi->list->getBounds(), juce::Rectangle<int> (189, 10, 50, 50));
    EXPECT_EQ (multi->list->getName(), "textures");
    EXPECT_FALSE (multi->list->showNumbers);
    EXPECT_FALSE (multi->list->showSelectionBorder);
    // The slider ends at x 185, four pixels before the thumbnail at 189.
    EXPECT_EQ (multi->slider->getBounds(), juce::Rectangle<int> (5, 18, 180, 34));
    multi->selectByName ("tile5");
    EXPECT_EQ (multi->list->selectedIndex, 5);
    amount = 0.75f;
    multi->update();
    // 0.75 has an exact float representation, so widening it to double loses nothing and the
    // strict comparison holds.
    EXPECT_DOUBLE_EQ (multi->slider->getValue(), 0.75);

    auto* picker = new SxLabelImageListSliderWithColorPickerInImageList ("inks", nullptr, "Ink", "Ink Color : ", &colour,
                                                                         inks.source(), "Inks", false, false, kLayout);
    column.addAndMakeVisible (picker);
    // This row is 235 wide, not 240 like the one above, and its thumbnail ends at 230, five pixels
    // inside that edge.
    EXPECT_EQ (picker->getBounds(), juce::Rectangle<int> (0, 0, 235, 60));
    EXPECT_EQ (picker->caption->getName(), "SxLabelImageListSliderWithColorPickerInImageListLabel");
    EXPECT_EQ (picker->list->getBounds(), juce::Rectangle<int> (180, 10, 50, 50));
    EXPECT_EQ (picker->slider->getBounds(), juce::Rectangle<int> (5, 18, 170, 34));
    // The only list here is the picker list, which the plain call does not reach: the index stays
    // 0 until selectPickerListByName moves it to 2.
    picker->selectByName ("tile2");
    EXPECT_EQ (picker->list->selectedIndex, 0);
    picker->selectPickerListByName ("tile2");
    EXPECT_EQ (picker->list->selectedIndex, 2);
}

TEST_F (ImageListRows, AnEmptyCaptionLeavesTheBareSlider)
{
    auto* multi = new SxLabelMultiSelectionImageListSlider ("bare", nullptr, {}, papers.source(), "Textures",
                                                            false, false, kLayout, true, true);
    auto* picker = new SxLabelImageListSliderWithColorPickerInImageList ("bare2", nullptr, {}, "Ink Color : ", &colour,
                                                                         inks.source(), "Inks", false, false, kLayout);
    column.addAndMakeVisible (multi);
    column.addAndMakeVisible (picker);
    // The casts give both rows the common type SxSlider, which the braced list needs in order to
    // have a single element type.
    for (auto* row : { static_cast<SxSlider*> (multi), static_cast<SxSlider*> (picker) })
    {
        // A single child, the slider itself, means that neither a caption nor a list was added to
        // the row.
        EXPECT_EQ (row->getNumChildComponents(), 1);
        EXPECT_EQ (row->getChildComponent (0), row->slider);
    }
    // Code that reaches into a row's list must therefore allow for null when the caption is empty.
    EXPECT_EQ (multi->list, nullptr);
    EXPECT_EQ (picker->list, nullptr);
    multi->selectByName ("tile1");        // nothing to choose in, and no fault
    picker->selectPickerListByName ("tile1");
    // No value pointer was set on this row and it has no list, and update still has to return
    // normally.
    multi->update();
}

// Stacks all four kinds of row for one picture; it makes no checks on positions of its own.
TEST_F (ImageListRows, Screenshot)
{
    column.setBounds (0, 0, 256, 400);
    auto* a = new SxLabelImageListWithColorPickerInImageList ("unused", "Paper :", "Paper Color : ", &colour,
                                                              papers.source(), "Papers", false, false, kLayout);
    auto* b = new SxMobileLabelDualImageListColorPicker ("paperList", "Paper", papers.source(), "Papers", "Ink :",
                                                         inks.source(), "Inks", "Ink Color : ", &colour, false, false, kLayout);
    auto* c = new SxLabelMultiSelectionImageListSlider ("textures", nullptr, "Textures", papers.source(), "Textures",
                                                        false, false, kLayout, true, true);
    auto* d = new SxLabelImageListSliderWithColorPickerInImageList ("inks", nullptr, "Ink", "Ink Color : ", &colour,
                                                                    inks.source(), "Inks", false, false, kLayout);
    int y = 10;
    // The element type is spelled out because the four pointers differ in type and could not be
    // deduced as one list.
    for (auto* row : std::initializer_list<juce::Component*> { a, b, c, d })
    {
        // Each row gets a holder because the shared layout starts at 0, 0 of its parent; placed
        // straight in the column, all four would lie on top of each other.
        auto* holder = new SxComponent();
        column.addAndMakeVisible (holder);
        // The holder has its size before the row joins it, so the layout has 256 x 60 to work
        // from.
        holder->setBounds (0, y, 256, 60);
        holder->addAndMakeVisible (row);
        // Sixty pixels of row and ten of gap put the holders at 10, 80, 150 and 220, the last
        // ending at 280 of the column's 400.
        y += 70;
    }
    c->setValuePointer (&amount);
    c->update();
    d->selectPickerListByName ("tile3");
    // Lets messages that are still waiting run before the picture is taken.
    OptionalUiHost::pump();
    host.screenshot ("image_list_rows");
}
