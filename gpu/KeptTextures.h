#pragma once

/** RGBA textures that a lit renderer no longer reads, kept when it goes so that the
    next one (the next render of the same painting) takes them for its pass targets:
    on software GL a new texture's memory is allocated and cleared on the calling
    thread, which costs more than the pass that draws into it. A kept texture still
    holds what it held: only a pass that draws every pixel of its target takes one.

    Names are kept per context generation; those of a lost context are forgotten
    without a GL call. At most kCapacity textures are kept, the least recently given
    back going first. Callers have the shared GL context acquired. */
class KeptTextures
{
public:
    /** The number of textures kept at most (a lit pass's targets and its colour). */
    static constexpr int kCapacity = 4;

    /** A kept width x height texture, its name handed over (no longer kept), or 0 when
        none of that size is kept. Nothing is bound. */
    static unsigned int take (int width, int height);

    /** Keeps the width x height RGBA texture for the next take; the name is set to 0.
        Without a size or a current context the texture is deleted instead. The oldest
        kept texture beyond kCapacity is deleted. */
    static void give (unsigned int& texture, int width, int height);

    /** Deletes every kept texture. */
    static void clear();

    /** Textures kept now. */
    static int getKeptCount() noexcept;
};
