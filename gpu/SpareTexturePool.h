#pragma once

/** Full-size RGBA textures a renderer is done with, kept for the next renderer that
    needs one of the same size. On software GL a new texture's memory is allocated and
    touched page by page on the calling thread; a layer whose renderer makes its height,
    relief and wet-paint buffers afresh pays that again for every layer of a painting,
    while the renderer of the layer before has just let go of textures of that size.
    Renderers hand theirs in here when they free their buffers and take from here
    before making new ones.

    A texture taken from the pool holds the bytes of its last use: whoever takes one
    clears it or draws over all of it before reading. It must be attached to no
    framebuffer when it is given. Names are kept per context generation; those of a
    lost context are forgotten without a GL call. At most kCapacity textures are kept,
    the least recently given back going first. Callers have the shared GL context
    acquired (and hold the render lock). */
class SpareTexturePool
{
public:
    /** The number of textures the pool keeps at most. */
    static constexpr int kCapacity = 4;

    /** A kept width x height texture, bound on the active unit with linear sampling
        clamped to its edges, or 0 (nothing bound) when none of that size is kept. */
    static unsigned int take (int width, int height);

    /** Keeps a width x height RGBA texture for the next take; the name is set to 0. A
        texture of no size, or given while no context is current, is deleted instead, as
        is the oldest kept one beyond kCapacity. */
    static void give (unsigned int& texture, int width, int height);

    /** Deletes every kept texture. */
    static void clear();

    /** Textures kept now. */
    static int getKeptCount() noexcept;

    /** Textures taken from the pool since the program started. */
    static int getTakenCount() noexcept;
};
