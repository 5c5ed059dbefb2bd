/*
 * Places and paints a speech bubble around its content component. updatePlacement tries the two
 * sides allowed by vertical, keeps the better one and stores its arrow point in tipPoint, which
 * paint later turns into local coordinates to draw the arrow.
 */
#include "panels/wizards/SxWizardCallOutBox.h"

SxWizardCallOutBox::SxWizardCallOutBox (juce::Component& content, juce::Rectangle<int> area, juce::Component* parent,
                                        bool isVertical)
    : SxCallOutBox (content, area, parent, isVertical), vertical (isVertical)
{
}

void SxWizardCallOutBox::paint (juce::Graphics& g)
{
    auto* content = getNumChildComponents() > 0 ? getChildComponent (0) : nullptr;
    if (content == nullptr)
        return;
    const auto body = content->getBounds().toFloat().expanded (4.5f);
    // tipPoint is in the parent's coordinates; subtracting the box's position makes it local, and
    // the constraint keeps the arrow inside the area that can be painted.
    const auto tip = getLocalBounds().toFloat().getConstrainedPoint (tipPoint - getPosition().toFloat());

    juce::Path bubble;
    bubble.addBubble (body, getLocalBounds().toFloat(), tip, 9.0f, 0.7f * arrowLength);
    g.setColour (juce::Colour ((juce::uint8) 58, (juce::uint8) 70, (juce::uint8) 184,
                               (juce::uint8) juce::jlimit (0, 255, (int) (fillAlpha * 255.0f))));
    g.fillPath (bubble);
    g.setColour (juce::Colour (84, 197, 213));
    g.strokePath (bubble, juce::PathStrokeType (4.0f));
    g.setColour (juce::Colours::white);
    // Drawn over the 4 pixel cyan line, this leaves 1 pixel of cyan on each side.
    g.strokePath (bubble, juce::PathStrokeType (2.0f));
}

void SxWizardCallOutBox::updatePlacement (const juce::Rectangle<int>& target, const juce::Rectangle<int>& fitIn)
{
    targetArea = target;
    availableArea = fitIn;
    auto* content = getNumChildComponents() > 0 ? getChildComponent (0) : nullptr;
    const int b = getBorderSize();
    const int w = (content != nullptr ? content->getWidth() : 0) + 2 * b;
    const int h = (content != nullptr ? content->getHeight() : 0) + 2 * b;
    const int hw = w / 2, hh = h / 2;
    const float cx = (float) (target.getX() + target.getWidth() / 2);
    const float cy = (float) (target.getY() + target.getHeight() / 2);

    // Each candidate: the point the arrow touches and the line the box centre may
    // move along (offset by the half size less the arrow's indent).
    struct Candidate { juce::Point<float> tip; juce::Line<float> line; };
    // These offsets put the content arrowLength away from the target. With content 40 high, a
    // border of 20 and an arrow of 16, hh is 40 and offsetY 36: for a target bottom of 100 the
    // centre lies at 136, the box top at 96 and the content top at 116.
    const float offsetX = (float) hw - ((float) b - arrowLength);
    const float offsetY = (float) hh - ((float) b - arrowLength);
    // Equals half the content size less one border, which keeps the arrow away from the bubble's
    // corners.
    const float halfW = (float) (hw - 2 * b), halfH = (float) (hh - 2 * b);
    const Candidate below { { cx, (float) target.getBottom() }, { cx - halfW, (float) target.getBottom() + offsetY, cx + halfW, (float) target.getBottom() + offsetY } };
    const Candidate above { { cx, (float) target.getY() }, { cx - halfW, (float) target.getY() - offsetY, cx + halfW, (float) target.getY() - offsetY } };
    const Candidate right { { (float) target.getRight(), cy }, { (float) target.getRight() + offsetX, cy - halfH, (float) target.getRight() + offsetX, cy + halfH } };
    const Candidate left { { (float) target.getX(), cy }, { (float) target.getX() - offsetX, cy - halfH, (float) target.getX() - offsetX, cy + halfH } };
    const Candidate candidates[2] = { vertical ? below : right, vertical ? above : left };

    // The centre positions at which the whole box still fits inside fitIn.
    const auto centres = fitIn.reduced (hw, hh).toFloat();
    const juce::Point<float> centreOfTarget (cx, cy);
    float best = 1.0e9f;
    juce::Point<int> position = getPosition();
    for (const Candidate& candidate : candidates)
    {
        const juce::Line<float> clamped (centres.getConstrainedPoint (candidate.line.getStart()),
                                         centres.getConstrainedPoint (candidate.line.getEnd()));
        const auto nearest = clamped.getLength() == 0.0f ? clamped.getStart() : clamped.findNearestPointTo (centreOfTarget);
        // Measured from the box centre to the arrow's point, after the centre was pulled into the
        // allowed area.
        float distance = nearest.getDistanceFrom (candidate.tip);
        const bool meets = centres.contains (candidate.line.getStart()) || centres.contains (candidate.line.getEnd())
                           || centres.intersects (candidate.line);
        // Without this a box pushed back over its target could win. With hh 40, offsetY 36, an
        // area 600 high and a target from 570 to 590, the centre below is clamped from 626 to 560,
        // only 30 from its tip, while above lies 36 away; the penalty makes above win. If both
        // miss, the nearer is still used.
        if (! meets)
            distance += 1000.0f;
        if (distance < best)
        {
            best = distance;
            tipPoint = candidate.tip;
            position = { (int) (nearest.x - (float) hw), (int) (nearest.y - (float) hh) };
        }
    }
    setBounds (position.x, position.y, w, h);
}
