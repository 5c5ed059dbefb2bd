#pragma once

class GenericAppComponent;

/** One way of delivering the painting: renders the stack at full size through the
    main component and writes the result where this target puts it. The main
    component picks the target for its mode (see GenericAppComponent::saveOrApplyImage). */
class SaveTarget
{
public:
    explicit SaveTarget (GenericAppComponent& ownerToUse) : owner (ownerToUse) {}
    virtual ~SaveTarget() = default;

    /** Renders and writes; false when nothing was written. The main component's
        lastSavedFile names what was written. */
    virtual bool save() = 0;

protected:
    GenericAppComponent& owner;
};
