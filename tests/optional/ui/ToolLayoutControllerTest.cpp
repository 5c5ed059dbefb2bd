// The tool bar: the button row, separator and current-tool area it builds, the
// first tool made current when none is, selecting a tool (the application's canvas
// tool, the area's controls, the buttons' looks), the current button turning its
// tool off and on, an empty bar, and the entries' controls deleted with the bar.

#include "OptionalUiHost.h"

#include "optional/ui/layout/SxToolLayoutController.h"
#include "tools/SxTool.h"
#include "widgets/buttons/SxImageComponent.h"

namespace
{
    /** A 60 x 40 tool picture of one colour with a letter. */
    juce::Image toolPicture (juce::Colour colour, const juce::String& letter)
    {
        juce::Image picture (juce::Image::ARGB, 60, 40, true);
        juce::Graphics g (picture);
        g.setColour (colour);
        g.fillRoundedRectangle (2.0f, 2.0f, 56.0f, 36.0f, 8.0f);
        g.setColour (juce::Colours::white);
        g.setFont (juce::Font (24.0f, juce::Font::bold));
        g.drawText (letter, picture.getBounds(), juce::Justification::centred);
        return picture;
    }

    /** A tool's own controls: a labelled strip of the given width. */
    struct ToolControls : public juce::Component
    {
        ToolControls (const juce::String& text, int width) : caption (text) { setSize (width, 30); }
        void paint (juce::Graphics& g) override
        {
            g.fillAll (juce::Colour (70, 74, 82));
            g.setColour (juce::Colours::white);
            g.drawText (caption, getLocalBounds(), juce::Justification::centred);
        }
        juce::String caption;
    };

    class ToolBar : public ::testing::Test
    {
    protected:
        OptionalUiHost host;
        std::vector<std::unique_ptr<SxTool>> tools;
        std::unique_ptr<SxToolLayoutController> bar = std::make_unique<SxToolLayoutController>();
        std::vector<juce::Component::SafePointer<juce::Component>> controls;

        void SetUp() override
        {
            host.main.addAndMakeVisible (bar.get());
            bar->setBounds (200, 20, 800, 50);
        }

        void addTools()
        {
            const struct { const char* name; juce::Colour colour; const char* letter; int width; } specs[] = {
                { "Brush", juce::Colour (190, 80, 60), "B", 120 },
                { "Eraser", juce::Colour (70, 130, 190), "E", 200 },
                { "Picker", juce::Colour (90, 160, 90), "P", 80 },
            };
            for (const auto& s : specs)
            {
                const auto picture = toolPicture (s.colour, s.letter);
                tools.push_back (std::make_unique<SxTool> (s.name, picture, picture.createCopy().rescaled (60, 40),
                                                           toolPicture (s.colour.darker(), s.letter)));
                tools.back()->setTooltip (juce::String (s.name) + " tool");
                auto c = std::make_unique<ToolControls> (juce::String (s.name) + " settings", s.width);
                controls.emplace_back (c.get());
                bar->addTool (s.name, std::move (c), tools.back().get());
            }
        }

        void click (int index)
        {
            bar->toolButtons[(size_t) index]->triggerClick();
            OptionalUiHost::pump();
        }

        /** Whether the button wears the selected look (the down picture in the normal place). */
        bool looksSelected (int index) const
        {
            const auto& e = *bar->entries[(size_t) index];
            return bar->toolButtons[(size_t) index]->getNormalImage() == e.downImage;
        }
    };
}

TEST_F (ToolBar, BuildingLaysOutTheButtonsSeparatorAndArea)
{
    addTools();
    bar->buildToolBar();
    ASSERT_EQ (bar->toolButtons.size(), 3u);
    // Buttons at half the tools' pictures, 5 apart; the row 105 wide and as high as the bar.
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (bar->toolButtons[(size_t) i]->getName(), juce::String (i));
        EXPECT_EQ (bar->toolButtons[(size_t) i]->getBounds(), juce::Rectangle<int> (i * 35, 0, 30, 20));
        EXPECT_EQ (bar->toolButtons[(size_t) i]->getTooltip(), tools[(size_t) i]->getTooltip());
    }
    EXPECT_EQ (bar->mainToolsComponent->getBounds(), juce::Rectangle<int> (0, 0, 105, 50));
    bool separatorFound = false;
    for (auto* c : bar->insideComponent->getChildren())
        if (c->getName() == "toolSeparator")
        {
            separatorFound = true;
            EXPECT_EQ (c->getBounds(), juce::Rectangle<int> (110, 4, 2, 19));
        }
    EXPECT_TRUE (separatorFound);
    // The area right of the row, as wide as the widest controls (200); the whole
    // centred in the bar: x = 400 - (200 / 2 + 105 / 2), width 200 + 105 + 15.
    EXPECT_EQ (bar->currentToolComponent->getBounds(), juce::Rectangle<int> (120, 0, 200, 50));
    EXPECT_EQ (bar->insideComponent->getBounds(), juce::Rectangle<int> (400 - (100 + 52), 0, 320, 50));
    // No tool was current: the first one is, with its controls in the area.
    ASSERT_EQ (bar->currentEntry, bar->entries[0].get());
    EXPECT_TRUE (bar->entries[0]->selected);
    EXPECT_TRUE (looksSelected (0));
    EXPECT_FALSE (looksSelected (1));
    EXPECT_EQ (controls[0]->getParentComponent(), bar->currentToolComponent);
    EXPECT_EQ (controls[0]->getPosition(), juce::Point<int> (0, 0));

    host.screenshot ("tool_layout_controller");
}

TEST_F (ToolBar, ClicksSelectToolsAndTheCurrentButtonTurnsItsToolOffAndOn)
{
    addTools();
    bar->buildToolBar();

    click (1);
    EXPECT_EQ (host.main.currentTool, tools[1].get());
    EXPECT_EQ (bar->currentEntry, bar->entries[1].get());
    EXPECT_TRUE (bar->entries[1]->selected);
    EXPECT_FALSE (bar->entries[0]->selected);
    EXPECT_TRUE (looksSelected (1));
    EXPECT_FALSE (looksSelected (0));
    EXPECT_EQ (controls[1]->getParentComponent(), bar->currentToolComponent);
    EXPECT_EQ (controls[0]->getParentComponent(), nullptr);
    EXPECT_EQ (bar->currentToolComponent->getNumChildComponents(), 1);
    EXPECT_TRUE (bar->currentToolComponent->isVisible());
    host.screenshot ("tool_layout_controller_second_tool");

    // The current tool's button: off, then on again.
    click (1);
    EXPECT_EQ (host.main.currentTool, nullptr);
    EXPECT_FALSE (bar->entries[1]->selected);
    EXPECT_FALSE (looksSelected (1));
    EXPECT_FALSE (bar->currentToolComponent->isVisible());
    click (1);
    EXPECT_EQ (host.main.currentTool, tools[1].get());
    EXPECT_TRUE (looksSelected (1));
    EXPECT_TRUE (bar->currentToolComponent->isVisible());

    // Selecting the current entry again changes nothing.
    const auto choices = host.main.toolChoices.size();
    bar->selectToolEntry (bar->entries[1].get());
    EXPECT_EQ (host.main.toolChoices.size(), choices);

    // Another tool while the current one is off.
    click (1);
    click (2);
    EXPECT_EQ (host.main.currentTool, tools[2].get());
    EXPECT_EQ (controls[2]->getParentComponent(), bar->currentToolComponent);
    EXPECT_TRUE (bar->currentToolComponent->isVisible());

    // A button that is not one of the bar's is ignored.
    juce::TextButton stranger ("7");
    bar->buttonClicked (&stranger);
    EXPECT_EQ (host.main.currentTool, tools[2].get());
}

TEST_F (ToolBar, AnEmptyBarBuildsNothingAndControlsGoWithTheBar)
{
    bar->buildToolBar();
    EXPECT_TRUE (bar->toolButtons.empty());
    EXPECT_EQ (bar->currentEntry, nullptr);
    ASSERT_NE (bar->mainToolsComponent, nullptr);
    EXPECT_EQ (bar->mainToolsComponent->getWidth(), 0);
    EXPECT_EQ (bar->currentToolComponent->getWidth(), 0);

    addTools();
    bar->buildToolBar();   // built again: the old row goes, the new one has three buttons
    EXPECT_EQ (bar->toolButtons.size(), 3u);
    EXPECT_EQ (bar->insideComponent->getParentComponent(), bar.get());
    int insides = 0;
    for (auto* c : bar->getChildren())
        insides += c->getName() == "insideComponent" ? 1 : 0;
    EXPECT_EQ (insides, 1);

    click (2);
    bar.reset();
    for (auto& c : controls)
        EXPECT_EQ (c, nullptr);
}
