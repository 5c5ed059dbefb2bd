/*
 * Carries pixels between the program's images and OpenCV matrices, and builds on that the
 * automatic edge and detail masks, the translation between guide values and GrabCut labels, and
 * the stamping of brush dabs. In a guide 255 means keep, 128 remove and any other value undecided.
 * The program's images store their rows without gaps, whereas matrix rows are addressed one by one
 * because they may be padded. Functions that write into an existing image leave it unchanged when
 * sizes or types do not match, and report nothing.
 */
#include "presets/analysis/SelectiveMaskOperations.h"

#include "core/raster/SxBrush.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"

#include <opencv2/imgproc.hpp>

#include <cstring>

namespace
{
    // Tests the pointers before it reads any size. The masks need an exact match because the
    // results are copied pixel for pixel.
    bool sameSize (const SxImageRgbaBytes* photo, const SxImageAlphaByte* mask) noexcept
    {
        return photo != nullptr && mask != nullptr && photo->pixels != nullptr && mask->pixels != nullptr
            && photo->width == mask->width && photo->height == mask->height && photo->width > 0 && photo->height > 0;
    }

    // Goes through blue, green, red order because the grey conversion weighs the three channels
    // differently.
    cv::Mat greyOf (const SxImageRgbaBytes& photo)
    {
        cv::Mat bgr, grey;
        rgbaToBgrMat (photo, bgr);
        cv::cvtColor (bgr, grey, cv::COLOR_BGR2GRAY);
        return grey;
    }

    /** Writes valueOf (label) for every GrabCut label into the image of the labels'
        size; nothing for other sizes or types. */
    template <typename ValueOf>
    void mapGrabCutLabels (const cv::Mat& labels, SxImageAlphaByte& image, ValueOf valueOf)
    {
        if (labels.type() != CV_8UC1 || labels.cols != image.width || labels.rows != image.height || image.pixels == nullptr)
            return;
        for (int y = 0; y < labels.rows; ++y)
        {
            const uchar* in = labels.ptr<uchar> (y);
            std::uint8_t* out = image.pixels + (size_t) y * (size_t) image.width;
            for (int x = 0; x < labels.cols; ++x)
                out[x] = valueOf (in[x]);
        }
    }
}

// Gives 255 on and near strong edges and 0 elsewhere, overwriting the whole mask.
void buildCannyEdgeMask (const SxImageRgbaBytes* photo, SxImageAlphaByte* mask)
{
    if (! sameSize (photo, mask))
        return;
    cv::Mat edges;
    // Gradients above 200 start an edge; those between 100 and 200 count only where they connect
    // to one. A gradient of 150 on its own is dropped.
    cv::Canny (greyOf (*photo), edges, 100, 200, 3, false);
    // Widens each edge pixel to a 5 x 5 block, so a line one pixel wide becomes five wide and has
    // an area that can be traced.
    cv::dilate (edges, edges, cv::getStructuringElement (cv::MORPH_RECT, cv::Size (5, 5)), cv::Point (-1, -1), 1,
                cv::BORDER_CONSTANT, cv::morphologyDefaultBorderValue());
    matToAlpha (edges, *mask);
}

// Marks regions rich in fine detail: the squared Laplacian is averaged over 31 x 31 pixels and
// compared with the photo's own range. The result is therefore relative, and even a soft photo can
// have marked areas.
void buildDetailMask (const SxImageRgbaBytes* photo, SxImageAlphaByte* mask)
{
    if (! sameSize (photo, mask))
        return;
    cv::Mat lap, energy, smooth, norm, bin;
    // Float output, because the Laplacian has negative values and its squares exceed 8 bits.
    cv::Laplacian (greyOf (*photo), lap, CV_32F, 1, 1.0, 0.0, cv::BORDER_DEFAULT);
    cv::multiply (lap, lap, energy, 1.0);
    cv::boxFilter (energy, smooth, -1, cv::Size (31, 31), cv::Point (-1, -1), true, cv::BORDER_DEFAULT);
    // Stretches the lowest average to 0 and the highest to 255. With averages from 0 to 1000, a
    // value of 200 becomes 51 and passes the threshold of 40, while 100 becomes about 25 and does
    // not. A completely flat photo gives 0 everywhere and so an empty mask.
    cv::normalize (smooth, norm, 0, 255, cv::NORM_MINMAX, CV_8U);
    cv::threshold (norm, bin, 40, 255, cv::THRESH_BINARY);
    // Closing fills small holes and narrow gaps between marked areas without growing their outer
    // outline much.
    cv::morphologyEx (bin, bin, cv::MORPH_CLOSE, cv::getStructuringElement (cv::MORPH_RECT, cv::Size (9, 9)),
                      cv::Point (-1, -1), 1, cv::BORDER_CONSTANT, cv::morphologyDefaultBorderValue());
    matToAlpha (bin, *mask);
}

// Allocates the matrix if its size or type differs, and drops alpha. For an image without pixels
// the contents of the matrix are not set.
void rgbaToBgrMat (const SxImageRgbaBytes& image, cv::Mat& matrix)
{
    matrix.create (image.height, image.width, CV_8UC3);
    if (image.pixels == nullptr || image.width <= 0 || image.height <= 0)
        return;
    // Only a view of the image's pixels, without a copy, so it must not outlive the image.
    const cv::Mat packed (image.height, image.width, CV_8UC4, image.pixels, (size_t) image.width * 4);
    // Pairs of source and target channel. The bytes of a pixel lie as alpha, red, green, blue, so
    // 255, 10, 20, 30 becomes blue 30, green 20, red 10.
    const int fromTo[] = { 3, 0, 2, 1, 1, 2 };
    cv::mixChannels (&packed, 1, &matrix, 1, fromTo, 3);
}

// Every written pixel becomes opaque, since the matrix carries no alpha.
void bgrMatToRgba (const cv::Mat& matrix, SxImageRgbaBytes& image)
{
    if (matrix.type() != CV_8UC3 || matrix.cols != image.width || matrix.rows != image.height || image.pixels == nullptr)
        return;
    for (int y = 0; y < matrix.rows; ++y)
    {
        const uchar* in = matrix.ptr<uchar> (y);
        std::uint32_t* out = image.pixels + (size_t) y * (size_t) image.width;
        for (int x = 0; x < matrix.cols; ++x, in += 3)
            out[x] = PackedArgb::fromArgb (255, in[2], in[1], in[0]);
    }
}

void alphaToMat (const SxImageAlphaByte& image, cv::Mat& matrix)
{
    matrix.create (image.height, image.width, CV_8UC1);
    if (image.pixels == nullptr)
        return;
    for (int y = 0; y < image.height; ++y)
        std::memcpy (matrix.ptr<uchar> (y), image.pixels + (size_t) y * (size_t) image.width, (size_t) image.width);
}

// The counterpart of alphaToMat(), but the target is never resized: the matrix has to fit the
// image.
void matToAlpha (const cv::Mat& matrix, SxImageAlphaByte& image)
{
    if (matrix.type() != CV_8UC1 || matrix.cols != image.width || matrix.rows != image.height || image.pixels == nullptr)
        return;
    for (int y = 0; y < image.height; ++y)
        std::memcpy (image.pixels + (size_t) y * (size_t) image.width, matrix.ptr<uchar> (y), (size_t) image.width);
}

// Without a hint, undecided pixels all start as probable background.
void trimapToGrabCutLabels (const SxImageAlphaByte& trimap, cv::Mat& labels)
{
    trimapToGrabCutLabelsWithHint (trimap, nullptr, labels);
}

// Sure marks win over the hint, which decides only undecided pixels. A guide value of 0 with a
// hint of 200 gives probable foreground, with a hint of 127 probable background. A hint of another
// size is ignored.
void trimapToGrabCutLabelsWithHint (const SxImageAlphaByte& trimap, const SxImageAlphaByte* hint, cv::Mat& labels)
{
    labels.create (trimap.height, trimap.width, CV_8UC1);
    if (trimap.pixels == nullptr)
        return;
    const bool useHint = hint != nullptr && hint->pixels != nullptr
                      && hint->width == trimap.width && hint->height == trimap.height;
    for (int y = 0; y < trimap.height; ++y)
    {
        uchar* out = labels.ptr<uchar> (y);
        const size_t row = (size_t) y * (size_t) trimap.width;
        for (int x = 0; x < trimap.width; ++x)
        {
            const std::uint8_t v = trimap.pixels[row + (size_t) x];
            if (v == 255)
                out[x] = cv::GC_FGD;
            else if (v == 128)
                out[x] = cv::GC_BGD;
            else
                out[x] = useHint && hint->pixels[row + (size_t) x] >= 128 ? cv::GC_PR_FGD : cv::GC_PR_BGD;
        }
    }
}

// Sure and probable foreground both become 255, so the mask has no values in between.
void grabCutLabelsToAlpha (const cv::Mat& labels, SxImageAlphaByte& image)
{
    mapGrabCutLabels (labels, image, [] (uchar label) -> std::uint8_t
                      { return (label == cv::GC_FGD || label == cv::GC_PR_FGD) ? 255 : 0; });
}

// Keeps only the sure labels as marks; both probable ones become 0, undecided.
void grabCutLabelsToTrimap (const cv::Mat& labels, SxImageAlphaByte& image)
{
    mapGrabCutLabels (labels, image, [] (uchar label) -> std::uint8_t
                      { return label == cv::GC_BGD ? 128 : (label == cv::GC_FGD ? 255 : 0); });
}

// Writes the value itself instead of blending it, so the guide keeps exact marks and the latest
// dab wins where strokes overlap.
void stampBrushValue (SxImageAlphaByte& image, const StrokePoint& point, std::uint8_t value, SxBrush& brush)
{
    const SxImageAlphaByte* dab = brush.getScaledImage (1.0f);
    if (dab == nullptr || dab->pixels == nullptr || image.pixels == nullptr)
        return;
    const int left = (int) (point.x - (float) dab->width / 2.0f);
    const int top = (int) (point.y - (float) dab->height / 2.0f);
    for (int j = 0; j < dab->height; ++j)
    {
        // Rows and columns outside the image are skipped, so a dab may hang over the border.
        const int y = top + j;
        if (y < 0 || y >= image.height)
            continue;
        for (int i = 0; i < dab->width; ++i)
        {
            const int x = left + i;
            if (x < 0 || x >= image.width)
                continue;
            // The faint rim of the dab is left out: coverage of 24 writes nothing, 25 writes the
            // full value.
            if (dab->pixels[(size_t) j * (size_t) dab->width + (size_t) i] > 24)
                image.pixels[(size_t) y * (size_t) image.width + (size_t) x] = value;
        }
    }
}
