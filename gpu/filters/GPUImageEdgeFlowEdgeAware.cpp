/*
 * Smooths an image along a flow given by a tensor image, with an edge map as a further input.
 * setTensorImage takes its own copies of both and builds the program; renderQuad uploads them,
 * sends the uniforms, lets the base class draw and then deletes both textures.
 */
#include "gpu/filters/GPUImageEdgeFlowEdgeAware.h"

#include "gpu/GLProgram.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/ShaderText.h"
#include "gpu/filters/FilterTextures.h"

#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"

#include <GLES2/gl2.h>

void GPUImageEdgeFlowEdgeAware::setTensorImage (const SxImageRgbaBytes& tensor, const SxImageAlphaByte& edgeMap, float length,
                                                float newSigma, float docScale)
{
    // Copies are taken, so the caller may release both images after this call. tensorImage points
    // into tensorCopy and is valid only as long as that copy is held.
    tensorCopy = sxAdopt (SxImageRgbaBytes::createCopyOf (tensor));
    edgeImage = sxAdopt (SxImageRgbaBytes::createBlank (edgeMap.width, edgeMap.height));
    edgeImage->setFromAlpha (edgeMap);
    tensorImage = tensorCopy.get();
    sigma = newSigma;
    // Length and scale go into the fragment text, so changing them means calling this again. Sigma
    // is a uniform, sent at each render.
    initWithShadersAndPassCount (gpuImageVertexShaderText(), fragmentTextFor ("EdgeFlowEdgeAware.frag", length, docScale), 1);
    tensorTextureUniform = program->uniformIndex ("tensorImageTexture");
}

void GPUImageEdgeFlowEdgeAware::setTensorImage (const SxImageRgbaBytes* tensor, float length, float docScale)
{
    // Declared outside the if so that the blank image lives until the other overload has copied
    // it. No tensor means a blank 1 x 1 flow; the edge map is blank here in either case, and sigma
    // is 1.
    SxRef<SxImageRgbaBytes> noFlow;
    if (tensor == nullptr)
        noFlow = sxAdopt (SxImageRgbaBytes::createBlank (1, 1));
    SxRef<SxImageAlphaByte> noEdges (SxImageAlphaByte::createBlank (1, 1));
    setTensorImage (tensor != nullptr ? *tensor : *noFlow, *noEdges, length, 1.0f, docScale);
}

void GPUImageEdgeFlowEdgeAware::renderQuad (const float* vertices, const float* textureCoordinates, unsigned int texture)
{
    if (readingBack)
        return;
    GPUImageOpenGLESContext::acquire();
    unsigned int tensorTexture = bindTensorTexture();
    unsigned int edgeTexture = filtertextures::createTexture (5);
    if (edgeImage != nullptr)
        filtertextures::uploadRgba (edgeImage->pixels, edgeImage->width, edgeImage->height);
    if (program != nullptr && program->isLinked())
    {
        program->use();
        glUniform1i (program->uniformIndex ("edgeMap"), 5);
        // Falls back to 1 rather than 0 when no tensor has been set.
        glUniform1f (program->uniformIndex ("tensorWidth"), tensorCopy != nullptr ? (float) tensorCopy->width : 1.0f);
        glUniform1f (program->uniformIndex ("tensorHeight"), tensorCopy != nullptr ? (float) tensorCopy->height : 1.0f);
        glUniform1f (program->uniformIndex ("SIGMA"), sigma);
    }
    // The base class draws with the textures bound above, so they may be deleted only after it
    // returns.
    GPUImageMultiPassTextureSamplingFilter::renderQuad (vertices, textureCoordinates, texture);
    filtertextures::deleteTexture (edgeTexture);
    filtertextures::deleteTexture (tensorTexture);
}
