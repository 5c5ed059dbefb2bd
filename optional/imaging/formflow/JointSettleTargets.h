#pragma once

#include <array>

struct DrawBufferCalls;

/** The render targets of settle passes that walk two or three fields at once: two sets
    of one texture per field, each set attached to one framebuffer as colour
    attachments 0, 1 (, 2) with those as its draw buffers, all of one size. A run of
    passes goes back and forth between the two sets and always ends in set 0, so no pass
    reads a texture it writes.

    The owner calls release with the shared GL context current before the object goes
    (the destructor makes no GL call). */
class JointSettleTargets
{
public:
    static constexpr int maxFields = 3;

    /** True when both sets of `fields` textures (RGBA bytes, linear, clamped) exist at
        width x height with their framebuffers complete: everything is released first
        when the size or the count differs. A framebuffer that is not complete releases
        everything and gives false. The framebuffer binding and the binding of the
        active texture unit are left changed. */
    bool ensure (int width, int height, int fields, const DrawBufferCalls& calls);

    /** Deletes every texture and framebuffer; the size and count become 0. */
    void release();

    /** Draws the program in use over the whole target `passes` times (at least once):
        pass j draws into set 0 when passes - 1 - j is even, else into set 1, with the
        previous pass's textures (first: the inputs) bound on the fields' units. The quad
        comes from client arrays on the two attributes. Returns nothing: set 0 holds the
        result. ensure must have succeeded. */
    void drawPasses (const std::array<unsigned int, maxFields>& inputs, const std::array<int, maxFields>& units,
                     int passes, int positionAttribute, int texCoordAttribute);

    int getWidth() const noexcept                          { return width; }
    int getHeight() const noexcept                         { return height; }
    int getFieldCount() const noexcept                     { return fields; }
    unsigned int texture (int set, int field) const        { return textures[(size_t) set][(size_t) field]; }

private:
    std::array<std::array<unsigned int, maxFields>, 2> textures {};
    std::array<unsigned int, 2> framebuffers {};
    int width = 0, height = 0, fields = 0;
};
