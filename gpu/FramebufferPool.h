#pragma once

/** Off-screen framebuffers with their RGBA colour texture, kept between passes for the
    next pass of the same size. On software GL, making a framebuffer allocates its
    texture and clears every byte of it on the calling thread, and deleting it gives the
    memory back, so a render that makes a full-size framebuffer for each of its passes
    spends much of its time there; the sprite passes and the renderers' read-backs take
    theirs from here and hand them back when done.

    A framebuffer taken from the pool still holds the pixels of its last pass: whoever
    takes one clears it or draws over all of it before reading. Names are kept per
    context generation; those of a lost context are forgotten without a GL call. At
    most kCapacity framebuffers are kept, the least recently given back going first.
    Callers have the shared GL context acquired (and hold the render lock). */
class FramebufferPool
{
public:
    /** The number of framebuffers the pool keeps at most. */
    static constexpr int kCapacity = 2;

    /** A complete width x height framebuffer with its texture (LINEAR, CLAMP_TO_EDGE),
        taken from the pool when one of that size is kept, made otherwise; both are left
        bound (the texture on the active unit), as createFramebufferTexture leaves them.
        False, with both names 0, when no complete framebuffer could be made. */
    static bool take (unsigned int& framebuffer, unsigned int& texture, int width, int height);

    /** Hands a framebuffer made by take (or by createFramebufferTexture at that size in
        this context) back for the next take; both names are set to 0. A pair with a 0
        name is deleted instead. The oldest kept framebuffer beyond kCapacity is deleted. */
    static void give (unsigned int& framebuffer, unsigned int& texture, int width, int height);

    /** Deletes every kept framebuffer. */
    static void clear();

    /** Framebuffers made by take since the program started (taking a kept one does not count). */
    static int getMadeCount() noexcept;

    /** Framebuffers kept now. */
    static int getKeptCount() noexcept;
};
