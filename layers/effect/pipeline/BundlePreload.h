#pragma once

#include <thread>

struct BrushStyleEntry;

/** Decodes, on a thread of its own, the bundle pictures the next render of a painting
    reads (its brush and relief sheets, the canvas texture, the fades) that the picture
    cache does not hold yet, so that the render finds them decoded. What is left
    undecoded is decoded by the render that needs it. */
class BundlePreload
{
public:
    BundlePreload() = default;
    BundlePreload (const BundlePreload&) = delete;
    BundlePreload& operator= (const BundlePreload&) = delete;
    /** Waits for the decoding. */
    ~BundlePreload()                              { join(); }

    /** Starts decoding the pictures of the brush style (its table entry, null for none,
        and its relief sheet) and, with a document, of its canvas style (0 large, else
        medium), after the decoding started before has ended. */
    void start (const BrushStyleEntry* brushEntry, int brushStyle, bool hasDocument, int canvasStyle);

    /** Waits for the decoding started last. */
    void join() noexcept;

private:
    std::thread worker;
};
