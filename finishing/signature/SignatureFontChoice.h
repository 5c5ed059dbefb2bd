#pragma once

/** The signature's font item ID (installed font ID - 1; 0 = the default font), or the
    random draw a new signature starts from. A draw names its font through
    startingSignatureFontItemId, which surveys every installed font once per process:
    the draw is kept as it is and the font named only when something reads it, so a
    layer whose font nobody asks for never pays the survey. */
class SignatureFontChoice
{
public:
    /** Chooses the item ID (0, the default font, when none is given). */
    SignatureFontChoice (int chosenItemId = 0) noexcept : id (chosenItemId) {}

    /** Chooses the item ID; a pending draw is dropped. */
    SignatureFontChoice& operator= (int chosenItemId) noexcept
    {
        id = chosenItemId;
        drawPending = false;
        return *this;
    }

    /** Starts from a draw r in [0, 1): the font startingSignatureFontItemId (r) names. */
    void startFromDraw (float r) noexcept
    {
        draw = r;
        drawPending = true;
    }

    /** True while the choice is a draw whose font has not been looked up yet. */
    bool isPendingDraw() const noexcept   { return drawPending; }

    /** The font item ID, the draw's font when the choice is a draw (the choice is only read). */
    int itemId() const;

    /** The item ID as an editable value: a draw is looked up and kept as the choice. */
    int& editableItemId();

private:
    int id = 0;
    float draw = 0.0f;
    bool drawPending = false;
};
