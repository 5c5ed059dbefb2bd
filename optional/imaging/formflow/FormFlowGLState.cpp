/*
 * Saves parts of the GL state machine into plain value records and writes them back later, so
 * drawing code can change bindings and switches in between. Reading leaves the GL as it was found,
 * apart from the texture unit, which is moved and then put back. The records hold object names
 * without owning them, so an object recorded at capture has to exist still when its record is
 * restored. Both directions act on whichever context is current.
 */
#include "optional/imaging/formflow/FormFlowGLState.h"

#include <GLES2/gl2.h>

namespace
{
    // Fits names that yield a single integer: one with four values, such as GL_VIEWPORT, would
    // write past the local. The zero start is what comes back if the GL rejects the name.
    GLint getInteger (GLenum name)
    {
        GLint value = 0;
        glGetIntegerv (name, &value);
        return value;
    }

    void setCapability (GLenum capability, bool enabled)
    {
        if (enabled)
            glEnable (capability);
        else
            glDisable (capability);
    }
}

//==============================================================================
GLAttributeState GLAttributeState::capture (uint32_t attributeIndex)
{
    GLAttributeState s;
    s.index = attributeIndex;
    GLint v = 0;
    glGetVertexAttribiv (attributeIndex, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &v);
    s.enabled = v;
    glGetVertexAttribiv (attributeIndex, GL_VERTEX_ATTRIB_ARRAY_SIZE, &v);
    s.size = v;
    glGetVertexAttribiv (attributeIndex, GL_VERTEX_ATTRIB_ARRAY_TYPE, &v);
    s.type = (uint32_t) v;
    glGetVertexAttribiv (attributeIndex, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &v);
    s.normalized = v;
    glGetVertexAttribiv (attributeIndex, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &v);
    s.stride = v;
    glGetVertexAttribiv (attributeIndex, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &v);
    s.buffer = (uint32_t) v;
    void* pointer = nullptr;
    // The pointer has its own query because it is address-sized. With a buffer bound to the
    // attribute it is a byte offset into that buffer.
    glGetVertexAttribPointerv (attributeIndex, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
    s.pointer = pointer;
    return s;
}

void GLAttributeState::restore() const
{
    // glVertexAttribPointer ties the attribute to the buffer bound at the moment of the call, so
    // this bind has to come first. Otherwise the recorded offset would apply to some other buffer.
    glBindBuffer (GL_ARRAY_BUFFER, buffer);
    glVertexAttribPointer (index, size, type, (GLboolean) (normalized != 0), stride, pointer);
    if (enabled != 0)
        glEnableVertexAttribArray (index);
    else
        glDisableVertexAttribArray (index);
}

bool GLAttributeState::operator== (const GLAttributeState& o) const noexcept
{
    // The index counts too, so the same set-up on two different attributes compares unequal.
    return index == o.index && enabled == o.enabled && size == o.size && type == o.type && normalized == o.normalized
           && stride == o.stride && buffer == o.buffer && pointer == o.pointer;
}

//==============================================================================
FormFlowGLState FormFlowGLState::capture()
{
    FormFlowGLState s;
    s.framebuffer = (uint32_t) getInteger (GL_FRAMEBUFFER_BINDING);
    glGetIntegerv (GL_VIEWPORT, s.viewport.data());
    // Has to be read before the loop below, which would otherwise leave GL_TEXTURE3 here.
    s.activeUnit = (uint32_t) getInteger (GL_ACTIVE_TEXTURE);
    s.program = (uint32_t) getInteger (GL_CURRENT_PROGRAM);
    s.arrayBuffer = (uint32_t) getInteger (GL_ARRAY_BUFFER_BINDING);
    s.unpackAlignment = getInteger (GL_UNPACK_ALIGNMENT);
    for (int unit = 0; unit < 4; ++unit)
    {
        // GL_TEXTURE_BINDING_2D reports the active unit's binding, hence the switch before each
        // read.
        glActiveTexture ((GLenum) (GL_TEXTURE0 + unit));
        s.textures[(size_t) unit] = (uint32_t) getInteger (GL_TEXTURE_BINDING_2D);
    }
    glActiveTexture (s.activeUnit);
    s.blend = glIsEnabled (GL_BLEND) == GL_TRUE;
    s.scissorTest = glIsEnabled (GL_SCISSOR_TEST) == GL_TRUE;
    s.dither = glIsEnabled (GL_DITHER) == GL_TRUE;
    s.depthTest = glIsEnabled (GL_DEPTH_TEST) == GL_TRUE;
    s.cullFace = glIsEnabled (GL_CULL_FACE) == GL_TRUE;
    s.stencilTest = glIsEnabled (GL_STENCIL_TEST) == GL_TRUE;
    // Starting from GL_TRUE keeps the four channels writable in the record should the query write
    // nothing.
    GLboolean mask[4] = { GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE };
    glGetBooleanv (GL_COLOR_WRITEMASK, mask);
    for (size_t i = 0; i < 4; ++i)
        s.colourMask[i] = mask[i] == GL_TRUE;
    return s;
}

void FormFlowGLState::restore() const
{
    glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
    glViewport (viewport[0], viewport[1], viewport[2], viewport[3]);
    glUseProgram (program);
    glBindBuffer (GL_ARRAY_BUFFER, arrayBuffer);
    glPixelStorei (GL_UNPACK_ALIGNMENT, unpackAlignment);
    for (int unit = 0; unit < 4; ++unit)
    {
        glActiveTexture ((GLenum) (GL_TEXTURE0 + unit));
        glBindTexture (GL_TEXTURE_2D, textures[(size_t) unit]);
    }
    // Comes after the loop, which ends with unit 3 active.
    glActiveTexture (activeUnit);
    setCapability (GL_BLEND, blend);
    setCapability (GL_SCISSOR_TEST, scissorTest);
    setCapability (GL_DITHER, dither);
    setCapability (GL_DEPTH_TEST, depthTest);
    setCapability (GL_CULL_FACE, cullFace);
    setCapability (GL_STENCIL_TEST, stencilTest);
    glColorMask (colourMask[0], colourMask[1], colourMask[2], colourMask[3]);
}

bool FormFlowGLState::operator== (const FormFlowGLState& o) const noexcept
{
    return framebuffer == o.framebuffer && viewport == o.viewport && activeUnit == o.activeUnit && program == o.program
           && arrayBuffer == o.arrayBuffer && unpackAlignment == o.unpackAlignment && textures == o.textures
           && blend == o.blend && scissorTest == o.scissorTest && dither == o.dither && depthTest == o.depthTest
           && cullFace == o.cullFace && stencilTest == o.stencilTest && colourMask == o.colourMask;
}
