#pragma once

#include "gpu/GPUImageOutput.h"

#include <vector>

/** Several filters that act as one node: frames, sizes and textures go to the
    initial filters, and targets and read-back go to the terminal filter.

    The group owns its members: releaseResources() (or deleteAllFilters()) releases
    and deletes them; destroying the group frees only its lists. Subclasses fill the
    group at set-up with addFilter, connect the members and name the initial and
    terminal filters. A group without a terminal filter refuses to run: frames and
    read-back do nothing, and the refusal is reported once through GpuFailureLog. */
class GPUImageFilterGroup : public GPUImageOutput
{
public:
    /** An empty group. */
    GPUImageFilterGroup() = default;

    /** Frees the lists only; the members go with releaseResources(). */
    ~GPUImageFilterGroup() override = default;

    //==============================================================================
    /** Processes the frame in every initial filter except the one to ignore. */
    void processFrame() override;
    /** Forwarded to every initial filter. */
    void setInputTexture (unsigned int texture, int inputIndex) override;
    /** The first initial filter's answer; 0 without one. */
    int nextFreeInputIndex() override;
    /** Forwarded to every initial filter. */
    void setInputSize (GPUSize size, int inputIndex) override;
    /** Forwarded to every initial filter. */
    void setInputRotation (int mode, int inputIndex) override;
    /** (0, 0). */
    GPUSize maxOutputSize() override                 { return {}; }
    /** Forwarded to every initial filter. */
    void finishProcessing() override;

    //==============================================================================
    /** Forwarded to the terminal filter (nothing without one). */
    void addTargetAtIndex (GPUImageInput* target, int index) override;
    /** Forwarded to the terminal filter (nothing without one). */
    void addTarget (GPUImageInput* target) override;
    /** Forwarded to the terminal filter (nothing without one). */
    void removeTarget (GPUImageInput* target) override;
    /** Forwarded to the terminal filter (nothing without one). */
    void removeAllTargets() override;
    /** The terminal filter's read-back; null without one. */
    const uint8_t* readPixels (int& outRowBytes) override;
    /** The terminal filter's. */
    void releasePixels() override;
    /** The terminal filter's read-back; false without one. */
    bool readPixelsIntoImage (SxImageRgbaBytes* image) override;
    /** Forwarded to every member. */
    void forceProcessingAtSize (GPUSize size) override;
    /** Nothing. */
    void forceMaximumSize (GPUSize) override         {}

    /** Deletes every member, forgets the terminal and ignored filters and drops the
        group's own texture. */
    void releaseResources() override;

    //==============================================================================
    /** Releases and deletes every member and empties the member lists. */
    virtual void deleteAllFilters();

    /** Makes the terminal filter skip the target when it passes frames on; returns
        the terminal filter (null without one). */
    virtual GPUImageOutput* setTargetToIgnoreForUpdates (GPUImageInput* target);

    /** Appends a member; the group takes ownership. */
    void addFilter (GPUImageOutput* filter);

    /** The member at the index; null outside the range. */
    GPUImageOutput* filterAtIndex (int index) const noexcept;

    /** Number of members. */
    int filterCount() const noexcept                 { return (int) filters.size(); }

    /** Members that receive the group's input. */
    const std::vector<GPUImageInput*>& getInitialFilters() const noexcept { return initialFilters; }

    /** The member whose output is the group's output; null when not set. */
    GPUImageOutput* getTerminalFilter() const noexcept                    { return terminalFilter; }

    /** Sets the member whose output is the group's output. */
    void setTerminalFilter (GPUImageOutput* filter) noexcept              { terminalFilter = filter; }

    /** Adds a member to the ones that receive the group's input. */
    void addInitialFilter (GPUImageInput* filter);

    /** An initial filter that processFrame skips (it still gets sizes and textures). */
    void setInputFilterToIgnore (GPUImageInput* filter) noexcept          { inputFilterToIgnore = filter; }

    /** The name subclasses build their members' cache keys from. */
    void setName (const juce::String& newName)                            { name = newName; }

    /** The group's name; empty by default. */
    const juce::String& getName() const noexcept                          { return name; }

protected:
    std::vector<GPUImageOutput*> filters;
    std::vector<GPUImageInput*> initialFilters;
    GPUImageOutput* terminalFilter = nullptr;
    GPUImageInput* inputFilterToIgnore = nullptr;
    juce::String name;

    /** True when there is a terminal filter; otherwise reports the refusal once. */
    bool hasTerminalFilter() const;

private:
    JUCE_DECLARE_NON_COPYABLE (GPUImageFilterGroup)
};
