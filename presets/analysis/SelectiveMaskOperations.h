#pragma once

#include "core/geometry/StrokePoint.h"

#include <opencv2/core.hpp>

#include <cstdint>

class SxImageRgbaBytes;
class SxImageAlphaByte;
class SxBrush;

/** The image operations behind the selective masks: the edge and detail masks of a
    photo, the conversions between the program's images and OpenCV matrices, and the
    GrabCut label rules of the subject selection. */

/** A 0/255 mask of the photo's edges into the alpha image: grey, Canny 100/200
    (aperture 3), a 5 x 5 dilation. Nothing happens when an image is missing or the
    sizes differ. */
void buildCannyEdgeMask (const SxImageRgbaBytes* photo, SxImageAlphaByte* mask);

/** A 0/255 mask of the photo's fine detail into the alpha image: grey, squared
    Laplacian (kernel 1), 31 x 31 box mean, stretched to 0..255, threshold 40, a
    9 x 9 closing. Nothing happens when an image is missing or the sizes differ. */
void buildDetailMask (const SxImageRgbaBytes* photo, SxImageAlphaByte* mask);

/** Every pixel (A, R, G, B) becomes the matrix bytes B, G, R (the matrix is made
    8-bit three-channel of the image's size). */
void rgbaToBgrMat (const SxImageRgbaBytes& image, cv::Mat& matrix);

/** Matrix bytes (B, G, R) become the pixels (255, R, G, B); the image must have the
    matrix's size, else nothing happens. */
void bgrMatToRgba (const cv::Mat& matrix, SxImageRgbaBytes& image);

/** Byte copy into an 8-bit one-channel matrix of the image's size. */
void alphaToMat (const SxImageAlphaByte& image, cv::Mat& matrix);

/** Byte copy of an 8-bit one-channel matrix of the image's size into the image;
    nothing happens for another size or type. */
void matToAlpha (const cv::Mat& matrix, SxImageAlphaByte& image);

/** GrabCut labels of a trimap: 128 sure background (0), 255 sure foreground (1),
    anything else probable background (2). */
void trimapToGrabCutLabels (const SxImageAlphaByte& trimap, cv::Mat& labels);

/** As trimapToGrabCutLabels, but an undecided pixel is probable foreground (3)
    where the hint (when given, of the same size) is 128 or more. */
void trimapToGrabCutLabelsWithHint (const SxImageAlphaByte& trimap, const SxImageAlphaByte* hint, cv::Mat& labels);

/** Labels 1 and 3 become 255, anything else 0 (the image must have the labels' size). */
void grabCutLabelsToAlpha (const cv::Mat& labels, SxImageAlphaByte& image);

/** Labels 0 -> 128, 1 -> 255, anything else 0 (the image must have the labels' size). */
void grabCutLabelsToTrimap (const cv::Mat& labels, SxImageAlphaByte& image);

/** Stamps the brush's dab (scale 1) centred on the point (left = trunc(x - dab
    width / 2), top likewise): every image pixel under a dab value above 24 becomes
    the value; pixels outside the image are skipped. */
void stampBrushValue (SxImageAlphaByte& image, const StrokePoint& point, std::uint8_t value, SxBrush& brush);
