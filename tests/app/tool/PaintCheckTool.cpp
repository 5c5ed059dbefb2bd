// Checks what scripts/paint.sh writes.
//   velmoria_paint_check samples <folder>
//       makes three awkward photos from mate-backgrounds: a JPEG stored on its
//       side with EXIF orientation 6 (300 dpi), a PNG with an alpha vignette
//       (150 dpi) and a 16-bit TIFF (300 dpi in centimetres)
//   velmoria_paint_check resize <image> <width> <height> <jpeg>
//       writes the image stretched to the size (benchmark photos)
//   velmoria_paint_check preview <image> <png>
//       writes the image at a quarter of its size
//   velmoria_paint_check compare <photo> <painting>
//       passes (exit 0) when the painting is upright at full size with the photo's
//       resolution and alpha, differs clearly from the photo at full scale and keeps
//       its layout when both are averaged over 16 x 16 blocks, a change of tone
//       allowed (see LayoutFigures)
//   velmoria_paint_check faults <photo> <painting> <another photo's painting>
//       passes when compare's picture checks pass the painting and fail each layout
//       fault made from it: turned a quarter and a half, mirrored, upside down,
//       another photo's painting, its flat mean colour, and the photo itself
//   velmoria_paint_check looks <folder>
//       makes the two photos of the look checks, about a megapixel each: a dark scene
//       and a colourful one with bright parts
//   velmoria_paint_check measure <photo> <painting> <max specks %> <max colour difference> [<max holes %> [<min change>]]
//       passes when the painting's specks share, its mean colour difference and its
//       share of dark holes over bright parts (see PaintMeasures.h) stay within the
//       limits, and its mean difference from the photo at full scale (0..255 a channel)
//       is at least the least change (a painting, not the photo passed through); prints
//       the figures
//   velmoria_paint_check alpha <photo> <png>
//       writes the photo with an alpha falling from 1 at its left edge to 0 at its right
//   velmoria_paint_check photo-look <photo> <painting> [--alpha] [--face] [--max-specks=PPM]
//       passes when the painting has at most 150 ppm (or PPM) more pixels than the photo
//       that are more than 64 levels brighter than their 5 x 5 median, its mean Lab colour lies within 10 of
//       the photo's and, with --face, the program's face detector finds a face in it
//       when it finds one in the photo; with --alpha (the photo made by alpha) only
//       when it keeps at least 0.8 as much of the photo's saturation where alpha is
//       about 0.1 as it keeps where the photo is opaque, and its straight colours there
//       differ from the photo's (Lab, 8 x 8 blocks) by at most 8 more than where the
//       photo is opaque; prints the figures
//   velmoria_paint_check unsigned <stack file>...
//       passes when none of the painting stacks (default-layer-settings files) holds
//       a signature layer
//   velmoria_paint_check signed <painting> <signed painting>
//       passes when the signed painting differs from the other, and only at its lower
//       right, off the edges (both of one photo and stack, written as PNG)

#include "../../core/ExifTestBuilder.h"
#include "app/shell/document/DefaultLayerStack.h"
#include "../PaintMeasures.h"

#include "app/shell/GenericAppComponent.h"
#include "core/formats/ImageFileLoading.h"
#include "core/formats/ImageFileResolution.h"
#include "core/formats/ImageFileSaving.h"
#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SxSmartPtr.h"
#include "presets/analysis/FaceDetection.h"
#include "presets/analysis/ModelFiles.h"

#include <opencv2/imgproc.hpp>

#include <tiffio.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>
#include <vector>

namespace
{
    const juce::File kPhotos ("/usr/share/backgrounds/mate/nature");

    SxRef<SxImageRgbaBytes> load (const juce::File& f) { return sxAdopt (loadImageFile (f)); }

    bool sideways (const juce::File& source, const juce::File& out)
    {
        auto photo = load (source);
        if (photo == nullptr)
            return false;
        // Stored turned a quarter to the left, so orientation 6 turns it upright.
        SxRef<SxImageRgbaBytes> turned = sxAdopt (SxImageRgbaBytes::createBlank (photo->height, photo->width));
        for (int y = 0; y < photo->height; ++y)
            for (int x = 0; x < photo->width; ++x)
                turned->setPixel (photo->getPixel (x, y), y, photo->width - 1 - x);
        ImageSaveOptions options;
        options.dotsPerInchX = options.dotsPerInchY = 300.0f;
        if (! saveImageFile (*turned, out, options))
            return false;
        ExifTestBuilder exif (false);
        exif.dirs[0].entries.push_back ({ 0x0112, 3, 1, exif.u16 (6) });
        juce::MemoryBlock bytes;
        out.loadFileAsData (bytes);
        const Bytes jpeg ((const uint8_t*) bytes.getData(), (const uint8_t*) bytes.getData() + bytes.getSize());
        const Bytes spliced = spliceAfterSoi (jpeg, exif.segment());
        return out.replaceWithData (spliced.data(), spliced.size());
    }

    bool vignetted (const juce::File& source, const juce::File& out)
    {
        auto photo = load (source);
        if (photo == nullptr)
            return false;
        const float cx = photo->width * 0.5f, cy = photo->height * 0.5f;
        for (int y = 0; y < photo->height; ++y)
            for (int x = 0; x < photo->width; ++x)
            {
                const float d = std::hypot ((x - cx) / cx, (y - cy) / cy);
                const int a = juce::jlimit (0, 255, (int) (255.0f * (1.3f - d)));
                const uint32_t w = photo->getPixel (x, y);
                photo->setPixel (PackedArgb::fromArgb ((uint8_t) a, PackedArgb::getRed (w), PackedArgb::getGreen (w), PackedArgb::getBlue (w)), x, y);
            }
        ImageSaveOptions options;
        options.dotsPerInchX = options.dotsPerInchY = 150.0f;
        return saveImageFile (*photo, out, options);
    }

    bool sixteenBit (const juce::File& source, const juce::File& out)
    {
        auto photo = load (source);
        if (photo == nullptr)
            return false;
        TIFF* t = TIFFOpen (out.getFullPathName().toRawUTF8(), "w");
        if (t == nullptr)
            return false;
        TIFFSetField (t, TIFFTAG_IMAGEWIDTH, photo->width);
        TIFFSetField (t, TIFFTAG_IMAGELENGTH, photo->height);
        TIFFSetField (t, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField (t, TIFFTAG_BITSPERSAMPLE, 16);
        TIFFSetField (t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField (t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField (t, TIFFTAG_XRESOLUTION, 118.11f);
        TIFFSetField (t, TIFFTAG_YRESOLUTION, 118.11f);
        TIFFSetField (t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_CENTIMETER);
        std::vector<uint16_t> row ((size_t) photo->width * 3);
        bool ok = true;
        for (int y = 0; y < photo->height && ok; ++y)
        {
            for (int x = 0; x < photo->width; ++x)
            {
                const uint32_t w = photo->getPixel (x, y);
                row[(size_t) x * 3] = (uint16_t) (PackedArgb::getRed (w) * 257);
                row[(size_t) x * 3 + 1] = (uint16_t) (PackedArgb::getGreen (w) * 257);
                row[(size_t) x * 3 + 2] = (uint16_t) (PackedArgb::getBlue (w) * 257);
            }
            ok = TIFFWriteScanline (t, row.data(), (uint32_t) y, 0) == 1;
        }
        TIFFClose (t);
        return ok;
    }

    /** A colour channel as seen over white. */
    inline double overWhite (uint32_t w, int channel)
    {
        const int c = channel == 0 ? PackedArgb::getRed (w) : channel == 1 ? PackedArgb::getGreen (w) : PackedArgb::getBlue (w);
        const double a = PackedArgb::getAlpha (w) / 255.0;
        return c * a + 255.0 * (1.0 - a);
    }

    /** Mean absolute difference of the colour channels (over white) over blocks of the given side. */
    double blockDifference (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b, int block)
    {
        double total = 0.0;
        long long count = 0;
        for (int by = 0; by + block <= a.height; by += block)
            for (int bx = 0; bx + block <= a.width; bx += block)
            {
                double sa[3] = {}, sb[3] = {};
                for (int y = by; y < by + block; ++y)
                    for (int x = bx; x < bx + block; ++x)
                    {
                        const uint32_t p = a.getPixel (x, y), q = b.getPixel (x, y);
                        for (int c = 0; c < 3; ++c)
                        {
                            sa[c] += overWhite (p, c);
                            sb[c] += overWhite (q, c);
                        }
                    }
                for (int c = 0; c < 3; ++c)
                    total += std::abs (sa[c] - sb[c]) / (block * block);
                count += 3;
            }
        return count > 0 ? total / (double) count : 0.0;
    }

    /** A picture as three colour planes over white, row by row. */
    struct Planes
    {
        int width = 0, height = 0;
        std::vector<float> channel[3];
    };

    Planes planesOf (const SxImageRgbaBytes& image)
    {
        Planes planes;
        planes.width = image.width;
        planes.height = image.height;
        for (auto& c : planes.channel)
            c.resize ((size_t) image.width * (size_t) image.height);
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
            {
                const uint32_t w = image.getPixel (x, y);
                for (int c = 0; c < 3; ++c)
                    planes.channel[c][(size_t) y * (size_t) image.width + (size_t) x] = (float) overWhite (w, c);
            }
        return planes;
    }

    /** The means of a plane over its whole blocks of the given side, row by row. */
    std::vector<double> blockMeans (const Planes& planes, int channel, int block)
    {
        const int bw = planes.width / block, bh = planes.height / block;
        std::vector<double> means ((size_t) bw * (size_t) bh, 0.0);
        const std::vector<float>& plane = planes.channel[channel];
        for (int y = 0; y < bh * block; ++y)
            for (int x = 0; x < bw * block; ++x)
                means[(size_t) (y / block) * (size_t) bw + (size_t) (x / block)] += plane[(size_t) y * (size_t) planes.width + (size_t) x];
        for (auto& m : means)
            m /= (double) (block * block);
        return means;
    }

    /** How a painting keeps its photo's layout, measured on the means of 16 x 16 blocks.

        A painting may change the photo's tone as a whole: warmer, greener, more
        saturated, brighter. The plain block difference counts such a change as much as
        a picture laid out wrongly, so the photo is first fitted from the painting, per
        channel, by a gain and an offset (least squares over the block means). What the
        fit leaves over the blocks (the coarse residual) is then set against what the
        same fit leaves at full scale (the fine residual): a painting keeps the photo's
        shapes in place and changes its texture, so most of its residual is fine; a
        painting turned, mirrored or of another picture leaves as much residual over
        the blocks as at full scale. The correlation of the block means (channels
        pooled) guards what the ratio can't see: a flat colour or a washed-out picture
        that has lost its shapes. */
    struct LayoutFigures
    {
        double fine = 0.0;            ///< mean difference from the photo at full scale
        double coarse = 0.0;          ///< the same over the block means
        double fittedCoarse = 0.0;    ///< the block means' residual after the tone fit
        double fittedFine = 0.0;      ///< the same fit's residual at full scale
        double correlation = 0.0;     ///< of the block means, channels pooled

        double fittedRatio() const { return fittedFine > 1.0e-9 ? fittedCoarse / fittedFine : 1.0; }
    };

    constexpr int kLayoutBlock = 16;

    /** Limits of the layout rule, from measurements of the paintings of every style on
        photos with smooth and busy ground, against the same paintings turned a quarter
        and a half, mirrored, upside down, swapped for another photo's painting and
        replaced by their mean colour:
        - fitted ratio: 0.25 .. 0.90 for the styles' paintings, 0.95 and above for
          every fault; the limit sits between them.
        - correlation: 0.894 and above for the styles, 0.39 and below for the faults
          (a flat colour has none); the floor leaves room on both sides. */
    constexpr double kMaxFittedRatio = 0.93;
    constexpr double kMinBlockCorrelation = 0.7;
    /** The least mean difference from the photo at full scale: below it the photo
        passed through with a few touches, not a painting. A painting of a smooth photo
        (a stormy sky, a flower over a blurred ground) changes it little however it is
        painted: the styles' paintings of such photos go down to 4.8, a third of them
        below 8; the photo saved again as a JPEG differs by 0.3 to 1.1. */
    constexpr double kMinFineDifference = 4.0;

    LayoutFigures measureLayout (const Planes& photo, const Planes& painting)
    {
        LayoutFigures f;
        f.fine = 0.0;
        double coarse = 0.0, fittedCoarse = 0.0, fittedFine = 0.0, covariance = 0.0, varPhoto = 0.0, varPainting = 0.0;
        const size_t pixels = photo.channel[0].size();
        for (int c = 0; c < 3; ++c)
        {
            const std::vector<double> b = blockMeans (photo, c, kLayoutBlock), q = blockMeans (painting, c, kLayoutBlock);
            const size_t n = b.size();
            if (n == 0)
                return f;
            double mb = 0.0, mq = 0.0;
            for (size_t i = 0; i < n; ++i)
            {
                mb += b[i];
                mq += q[i];
                coarse += std::abs (b[i] - q[i]) / (double) n;
            }
            mb /= (double) n;
            mq /= (double) n;
            double cov = 0.0, vb = 0.0, vq = 0.0;
            for (size_t i = 0; i < n; ++i)
            {
                cov += (b[i] - mb) * (q[i] - mq);
                vb += (b[i] - mb) * (b[i] - mb);
                vq += (q[i] - mq) * (q[i] - mq);
            }
            covariance += cov;
            varPhoto += vb;
            varPainting += vq;
            // The photo from the painting: b ~ gain * (q - mq) + mb.
            const double gain = vq > 1.0e-9 ? cov / vq : 0.0;
            for (size_t i = 0; i < n; ++i)
                fittedCoarse += std::abs (gain * (q[i] - mq) + mb - b[i]) / (double) n;
            const std::vector<float>& pb = photo.channel[c];
            const std::vector<float>& pq = painting.channel[c];
            double fine = 0.0, fitted = 0.0;
            for (size_t i = 0; i < pixels; ++i)
            {
                fine += std::abs ((double) pb[i] - (double) pq[i]);
                fitted += std::abs (gain * ((double) pq[i] - mq) + mb - (double) pb[i]);
            }
            f.fine += fine / (double) pixels;
            fittedFine += fitted / (double) pixels;
        }
        f.fine /= 3.0;
        f.coarse = coarse / 3.0;
        f.fittedCoarse = fittedCoarse / 3.0;
        f.fittedFine = fittedFine / 3.0;
        f.correlation = varPhoto > 1.0e-9 && varPainting > 1.0e-9 ? covariance / std::sqrt (varPhoto * varPainting) : 0.0;
        return f;
    }

    /** The two picture checks of compare, each printed as a line when asked; true when both pass. */
    bool checkPicture (const LayoutFigures& f, bool shouldPrint)
    {
        const bool differs = f.fine > kMinFineDifference;
        const bool keepsLayout = f.fittedRatio() < kMaxFittedRatio && f.correlation >= kMinBlockCorrelation;
        if (shouldPrint)
        {
            std::cout << (differs ? "ok   " : "FAIL ") << "differs from the photo at full scale (mean " << juce::String (f.fine, 2)
                      << " > " << kMinFineDifference << ")\n";
            std::cout << (keepsLayout ? "ok   " : "FAIL ") << "keeps the layout over " << kLayoutBlock << " x " << kLayoutBlock
                      << " blocks (tone-fitted residual " << juce::String (f.fittedCoarse, 2) << " of " << juce::String (f.fittedFine, 2)
                      << " at full scale, ratio " << juce::String (f.fittedRatio(), 2) << " < " << kMaxFittedRatio
                      << "; correlation " << juce::String (f.correlation, 3) << " >= " << kMinBlockCorrelation
                      << "; plain block difference " << juce::String (f.coarse, 2) << ")\n";
        }
        return differs && keepsLayout;
    }

    int compare (const juce::File& photoFile, const juce::File& paintingFile)
    {
        auto photo = load (photoFile);
        auto painting = load (paintingFile);
        if (photo == nullptr || painting == nullptr)
        {
            std::cout << "FAIL cannot read " << (photo == nullptr ? photoFile : paintingFile).getFullPathName() << "\n";
            return 1;
        }
        bool ok = true;
        const auto check = [&ok] (bool good, const juce::String& what)
        {
            std::cout << (good ? "ok   " : "FAIL ") << what << "\n";
            ok = ok && good;
        };
        check (photo->width == painting->width && photo->height == painting->height,
               "size " + juce::String (painting->width) + " x " + juce::String (painting->height)
                   + " (photo " + juce::String (photo->width) + " x " + juce::String (photo->height) + ")");
        if (! ok)
            return 1;
        const ImageResolution rp = readImageFileResolution (photoFile), rq = readImageFileResolution (paintingFile);
        check (std::abs (rp.x - rq.x) < 0.5f && std::abs (rp.y - rq.y) < 0.5f,
               "resolution " + juce::String (rq.x, 1) + " dpi (photo " + juce::String (rp.x, 1) + ")");

        if (imageFileKindOf (paintingFile) != ImageFileKind::jpeg)
        {
            double alphaDifference = 0.0;
            for (int y = 0; y < photo->height; ++y)
                for (int x = 0; x < photo->width; ++x)
                    alphaDifference += std::abs ((int) PackedArgb::getAlpha (photo->getPixel (x, y)) - (int) PackedArgb::getAlpha (painting->getPixel (x, y)));
            alphaDifference /= (double) photo->width * photo->height;
            check (alphaDifference < 2.0, "alpha kept (mean difference " + juce::String (alphaDifference, 2) + ")");
        }
        ok = checkPicture (measureLayout (planesOf (*photo), planesOf (*painting)), true) && ok;
        return ok ? 0 : 1;
    }

    /** The image stretched to the size (area average). */
    SxRef<SxImageRgbaBytes> stretched (const SxImageRgbaBytes& image, int width, int height)
    {
        SxRef<SxImageRgbaBytes> sized = sxAdopt (SxImageRgbaBytes::createBlank (width, height));
        sized->drawScaled (image, image.getPixelRect(), sized->getPixelRect(), 3);
        return sized;
    }

    /** The image mirrored left to right, or turned upside down (flipped top to bottom). */
    SxRef<SxImageRgbaBytes> flipped (const SxImageRgbaBytes& image, bool shouldFlipRows)
    {
        SxRef<SxImageRgbaBytes> out = sxAdopt (SxImageRgbaBytes::createBlank (image.width, image.height));
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                out->setPixel (shouldFlipRows ? image.getPixel (x, image.height - 1 - y) : image.getPixel (image.width - 1 - x, y), x, y);
        return out;
    }

    /** The image's mean colour (over white) everywhere. */
    SxRef<SxImageRgbaBytes> flatMean (const SxImageRgbaBytes& image)
    {
        double sum[3] = {};
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                for (int c = 0; c < 3; ++c)
                    sum[c] += overWhite (image.getPixel (x, y), c);
        const double n = (double) image.width * image.height;
        const auto mean = [&] (int c) { return (uint8_t) juce::jlimit (0, 255, (int) std::lround (sum[c] / n)); };
        SxRef<SxImageRgbaBytes> out = sxAdopt (SxImageRgbaBytes::createBlank (image.width, image.height));
        const uint32_t colour = PackedArgb::fromArgb (255, mean (0), mean (1), mean (2));
        for (size_t i = 0; i < out->getPixelCount(); ++i)
            out->pixels[i] = colour;
        return out;
    }

    /** The picture checks of compare on a real painting and on the layout faults made from
        it: the painting must pass; turned a quarter (stretched back to the photo's size)
        and a half, mirrored, upside down, another photo's painting, its flat mean colour
        and the photo itself must each fail. */
    int checkFaults (const juce::File& photoFile, const juce::File& paintingFile, const juce::File& otherFile)
    {
        auto photo = load (photoFile);
        auto painting = load (paintingFile);
        auto other = load (otherFile);
        if (photo == nullptr || painting == nullptr || other == nullptr || photo->width != painting->width
            || photo->height != painting->height)
        {
            std::cout << "FAIL cannot read the photo, its painting and another painting of its size\n";
            return 1;
        }
        const int w = photo->width, h = photo->height;
        const Planes photoPlanes = planesOf (*photo);
        bool ok = true;
        const auto verdict = [&] (const char* what, const SxImageRgbaBytes& picture, bool shouldPass)
        {
            const LayoutFigures f = measureLayout (photoPlanes, planesOf (picture));
            const bool passes = checkPicture (f, false);
            const bool good = passes == shouldPass;
            std::cout << (good ? "ok   " : "FAIL ") << what << (passes ? " passes" : " fails") << " compare (fine "
                      << juce::String (f.fine, 2) << ", tone-fitted ratio " << juce::String (f.fittedRatio(), 2)
                      << ", correlation " << juce::String (f.correlation, 3) << ")\n";
            ok = ok && good;
        };
        auto quarter = sxAdopt (painting->rotated90Clockwise());
        auto half = sxAdopt (painting->rotated180());
        verdict ("the painting", *painting, true);
        verdict ("the painting turned a quarter", *stretched (*quarter, w, h), false);
        verdict ("the painting turned a half", *half, false);
        verdict ("the painting mirrored", *flipped (*painting, false), false);
        verdict ("the painting upside down", *flipped (*painting, true), false);
        verdict ("another photo's painting", *stretched (*other, w, h), false);
        verdict ("the painting's flat mean colour", *flatMean (*painting), false);
        verdict ("the photo itself", *photo, false);
        return ok ? 0 : 1;
    }

    /** The long side of the look photos: the looks are measured on paintings of about a
        megapixel (the dab sizes follow the photo's size, so the look is the same; the
        painting runs take a fraction of the time of the full-size photos). */
    constexpr int kLookSide = 1280;

    /** The photo reduced to kLookSide on its long side (area average), each channel
        divided by the dimming factor; as a JPEG. */
    bool lookPhoto (const juce::File& source, const juce::File& out, int dimming)
    {
        auto photo = load (source);
        if (photo == nullptr)
            return false;
        const double f = std::min (1.0, (double) kLookSide / (double) std::max (photo->width, photo->height));
        SxRef<SxImageRgbaBytes> sized = sxAdopt (SxImageRgbaBytes::createBlank (std::max (1, (int) std::lround (photo->width * f)),
                                                                                std::max (1, (int) std::lround (photo->height * f))));
        sized->drawScaled (*photo, photo->getPixelRect(), sized->getPixelRect(), 3);
        for (size_t i = 0; i < sized->getPixelCount(); ++i)
        {
            const uint32_t w = sized->pixels[i];
            const auto dim = [dimming] (int c) { return (uint8_t) (c / dimming); };
            sized->pixels[i] = PackedArgb::fromArgb (255, dim (PackedArgb::getRed (w)), dim (PackedArgb::getGreen (w)),
                                                     dim (PackedArgb::getBlue (w)));
        }
        ImageSaveOptions options;
        options.jpegQuality = 0.95f;
        return saveImageFile (*sized, out, options);
    }

    int measure (const juce::File& photoFile, const juce::File& paintingFile, double maxSpecks, double maxColour,
                 double maxHoles, double minChange)
    {
        auto photo = load (photoFile);
        auto painting = load (paintingFile);
        if (photo == nullptr || painting == nullptr || photo->width != painting->width || photo->height != painting->height)
        {
            std::cout << "FAIL cannot compare " << paintingFile.getFullPathName() << " with its photo\n";
            return 1;
        }
        const auto specks = paintmeasures::measureSpecks (*photo, *painting);
        const double colour = paintmeasures::meanReducedLabDifference (*photo, *painting, 32);
        const bool specksOk = specks.share * 100.0 <= maxSpecks;
        const bool colourOk = colour <= maxColour;
        std::cout << (specksOk ? "ok   " : "FAIL ") << "specks " << juce::String (specks.share * 100.0, 4) << " % of "
                  << specks.flatDarkPixels << " flat dark pixels (limit " << maxSpecks << " %)\n";
        std::cout << (colourOk ? "ok   " : "FAIL ") << "colour difference at 1/32 size " << juce::String (colour, 2)
                  << " (limit " << maxColour << ")\n";
        const auto holes = paintmeasures::measureHoles (*photo, *painting);
        const bool holesOk = holes.share * 100.0 <= maxHoles;
        std::cout << (holesOk ? "ok   " : "FAIL ") << "dark holes " << juce::String (holes.share * 100.0, 4) << " % of "
                  << holes.brightPixels << " bright pixels at 1/" << paintmeasures::kHoleReduction << " size (limit "
                  << maxHoles << " %)\n";
        const double change = blockDifference (*photo, *painting, 1);
        const bool changeOk = change >= minChange;
        std::cout << (changeOk ? "ok   " : "FAIL ") << "mean difference from the photo at full scale " << juce::String (change, 2)
                  << " (at least " << minChange << ")\n";
        return specksOk && colourOk && holesOk && changeOk ? 0 : 1;
    }

    /** The photo with an alpha that falls from 1 at its left edge to 0 at its right,
        straight colour kept (PNG). */
    bool alphaRamp (const juce::File& source, const juce::File& out)
    {
        auto photo = load (source);
        if (photo == nullptr || photo->width < 2)
            return false;
        for (int y = 0; y < photo->height; ++y)
            for (int x = 0; x < photo->width; ++x)
            {
                const int a = (int) std::lround (255.0 * (1.0 - (double) x / (double) (photo->width - 1)));
                const uint32_t w = photo->getPixel (x, y);
                photo->setPixel (PackedArgb::fromArgb ((uint8_t) a, PackedArgb::getRed (w), PackedArgb::getGreen (w), PackedArgb::getBlue (w)), x, y);
            }
        return saveImageFile (*photo, out, {});
    }

    /** Limits of the look measures of the photos a person paints (the cat, the
        portrait, the 12 MP portrait): bright specks in parts per million beyond the
        photo's own, the mean colour's difference, and under partial alpha the share
        of the photo's saturation a painting keeps and how much further its colours
        may lie from the photo's than where the photo is opaque. */
    struct PhotoLookLimits
    {
        double maxSpecksPpm = 150.0;
        double maxMeanColourDifference = 10.0;
        double minAlphaSaturationShare = 0.8;
        double maxAlphaColourExcess = 8.0;
    };

    /** Luma over white of every pixel, as an 8-bit plane. */
    cv::Mat lumaPlane (const SxImageRgbaBytes& image)
    {
        cv::Mat plane (image.height, image.width, CV_8UC1);
        for (int y = 0; y < image.height; ++y)
        {
            auto* row = plane.ptr<uint8_t> (y);
            for (int x = 0; x < image.width; ++x)
                row[x] = (uint8_t) juce::jlimit (0, 255, (int) std::lround (paintmeasures::lumaOf (image.getPixel (x, y))));
        }
        return plane;
    }

    /** Pixels more than 64 levels brighter than the median of their 5 x 5 window, per million. */
    double specksPpm (const SxImageRgbaBytes& image)
    {
        const cv::Mat luma = lumaPlane (image);
        cv::Mat median;
        cv::medianBlur (luma, median, 5);
        long long specks = 0;
        for (int y = 0; y < luma.rows; ++y)
        {
            const auto* l = luma.ptr<uint8_t> (y);
            const auto* m = median.ptr<uint8_t> (y);
            for (int x = 0; x < luma.cols; ++x)
                specks += (int) l[x] - (int) m[x] > (int) paintmeasures::kSpeckRise ? 1 : 0;
        }
        return 1.0e6 * (double) specks / std::max (1.0, (double) luma.total());
    }

    /** The mean CIE Lab colour of the picture over white, of its pixels at a quarter of the size. */
    std::array<double, 3> meanLab (const SxImageRgbaBytes& image)
    {
        int w = 0, h = 0;
        const auto small = paintmeasures::reduced (image, 4, w, h);
        std::array<double, 3> sum { 0.0, 0.0, 0.0 };
        for (const auto& c : small)
        {
            const auto lab = paintmeasures::labOf (c);
            for (int k = 0; k < 3; ++k)
                sum[(size_t) k] += lab[(size_t) k];
        }
        for (auto& v : sum)
            v /= (double) std::max<size_t> (1, small.size());
        return sum;
    }

    /** The mean saturation (HSV, straight colour, ignoring alpha) of the pixels whose
        alpha lies in [low, high]; -1 when there are none. */
    double meanSaturation (const SxImageRgbaBytes& image, int low, int high)
    {
        double sum = 0.0;
        long long n = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
            {
                const uint32_t w = image.getPixel (x, y);
                const int a = PackedArgb::getAlpha (w);
                if (a < low || a > high)
                    continue;
                const int r = PackedArgb::getRed (w), g = PackedArgb::getGreen (w), b = PackedArgb::getBlue (w);
                const int mx = std::max ({ r, g, b }), mn = std::min ({ r, g, b });
                sum += mx > 0 ? (double) (mx - mn) / (double) mx : 0.0;
                ++n;
            }
        return n > 0 ? sum / (double) n : -1.0;
    }

    /** The alpha band of the nearly transparent parts (about 0.1) and of the opaque ones. */
    constexpr int kFaintAlphaLow = 13, kFaintAlphaHigh = 38, kOpaqueAlphaLow = 230;

    /** Where the painting keeps the photo's colour under partial alpha as it does where
        the photo is opaque: the share of the photo's saturation kept in the faint band
        over the share kept in the opaque band, and the Lab difference of the straight
        colours in each band (a painting that fades toward its ground keeps a ground's
        saturation but not the photo's colours). */
    struct AlphaColourFigures
    {
        double photoFaint = 0.0, paintingFaint = 0.0, photoOpaque = 0.0, paintingOpaque = 0.0;
        double faintDifference = 0.0, opaqueDifference = 0.0;   ///< Lab, straight colours over 8 x 8 blocks
        double share() const
        {
            const double opaqueKept = photoOpaque > 1.0e-6 ? paintingOpaque / photoOpaque : 1.0;
            const double faintKept = photoFaint > 1.0e-6 ? paintingFaint / photoFaint : 1.0;
            return opaqueKept > 1.0e-6 ? faintKept / opaqueKept : 1.0;
        }
    };

    /** The mean Lab difference of the straight colours (alpha ignored) of photo and
        painting, both averaged over 8 x 8 blocks, over the blocks whose mean photo alpha
        lies in [low, high]; -1 when there are none. */
    double straightColourDifference (const SxImageRgbaBytes& photo, const SxImageRgbaBytes& painting, int low, int high)
    {
        constexpr int block = 8;
        double total = 0.0;
        int blocks = 0;
        for (int by = 0; by + block <= photo.height; by += block)
            for (int bx = 0; bx + block <= photo.width; bx += block)
            {
                std::array<double, 3> p { 0.0, 0.0, 0.0 }, q { 0.0, 0.0, 0.0 };
                double alpha = 0.0;
                for (int y = by; y < by + block; ++y)
                    for (int x = bx; x < bx + block; ++x)
                    {
                        const uint32_t u = photo.getPixel (x, y), v = painting.getPixel (x, y);
                        alpha += PackedArgb::getAlpha (u);
                        p[0] += PackedArgb::getRed (u), p[1] += PackedArgb::getGreen (u), p[2] += PackedArgb::getBlue (u);
                        q[0] += PackedArgb::getRed (v), q[1] += PackedArgb::getGreen (v), q[2] += PackedArgb::getBlue (v);
                    }
                alpha /= block * block;
                if (alpha < low || alpha > high)
                    continue;
                for (int k = 0; k < 3; ++k)
                    p[(size_t) k] /= block * block, q[(size_t) k] /= block * block;
                const auto a = paintmeasures::labOf (p), b = paintmeasures::labOf (q);
                total += std::sqrt ((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
                ++blocks;
            }
        return blocks > 0 ? total / blocks : -1.0;
    }

    AlphaColourFigures alphaColour (const SxImageRgbaBytes& photo, const SxImageRgbaBytes& painting)
    {
        return { meanSaturation (photo, kFaintAlphaLow, kFaintAlphaHigh), meanSaturation (painting, kFaintAlphaLow, kFaintAlphaHigh),
                 meanSaturation (photo, kOpaqueAlphaLow, 255), meanSaturation (painting, kOpaqueAlphaLow, 255),
                 straightColourDifference (photo, painting, kFaintAlphaLow, kFaintAlphaHigh),
                 straightColourDifference (photo, painting, kOpaqueAlphaLow, 255) };
    }

    /** Whether the program's face detector finds a face in the picture. */
    bool findsFace (const SxImageRgbaBytes& image, int& count)
    {
        std::vector<PixelRect> faces;
        const bool ran = detectFaces (&image, faces, kRecipeFaceScoreThreshold, kRecipeFaceMinimumWidth, ModelFiles::kFaceDetectorName);
        count = (int) faces.size();
        return ran && ! faces.empty();
    }

    /** The look measures of a painting of a photo a person paints, each as an ok/FAIL
        line: specks, the mean colour and, when asked, the face still found; of a
        painting of a fading photo (shouldCheckAlpha) the colour under partial alpha alone. */
    int measurePhoto (const juce::File& photoFile, const juce::File& paintingFile, const PhotoLookLimits& limits,
                      bool shouldCheckAlpha, bool shouldFindFace)
    {
        auto photo = load (photoFile);
        auto painting = load (paintingFile);
        if (photo == nullptr || painting == nullptr || photo->width != painting->width || photo->height != painting->height)
        {
            std::cout << "FAIL cannot compare " << paintingFile.getFullPathName() << " with its photo\n";
            return 1;
        }
        bool ok = true;
        const auto line = [&ok] (bool good, const juce::String& what)
        {
            std::cout << (good ? "ok   " : "FAIL ") << what << "\n";
            ok = ok && good;
        };
        if (shouldCheckAlpha)
        {
            // The fading photo: its colour under partial alpha alone.
            const AlphaColourFigures f = alphaColour (*photo, *painting);
            line (f.photoFaint >= 0.0 && f.share() >= limits.minAlphaSaturationShare,
                  "saturation under partial alpha " + juce::String (f.photoFaint, 2) + " -> " + juce::String (f.paintingFaint, 2)
                      + " at alpha ~0.1, " + juce::String (f.photoOpaque, 2) + " -> " + juce::String (f.paintingOpaque, 2)
                      + " opaque (kept " + juce::String (f.share(), 2) + " as much, at least "
                      + juce::String (limits.minAlphaSaturationShare, 2) + ")");
            line (f.faintDifference >= 0.0 && f.faintDifference <= f.opaqueDifference + limits.maxAlphaColourExcess,
                  "colour under partial alpha: Lab difference from the photo " + juce::String (f.faintDifference, 1)
                      + " at alpha ~0.1, " + juce::String (f.opaqueDifference, 1) + " opaque (at most "
                      + juce::String (limits.maxAlphaColourExcess, 0) + " more)");
            return ok ? 0 : 1;
        }
        // A photo with fine bright detail of its own (stars, a badge) has such pixels
        // too: the painting may have as many, and the limit more.
        const double ppm = specksPpm (*painting), photoPpm = specksPpm (*photo);
        const double speckLimit = photoPpm + limits.maxSpecksPpm;
        line (ppm <= speckLimit, "specks " + juce::String (juce::roundToInt (ppm)) + " ppm over the 5 x 5 median (photo "
                                     + juce::String (juce::roundToInt (photoPpm)) + ", limit " + juce::String (juce::roundToInt (speckLimit)) + ")");
        const auto a = meanLab (*photo), b = meanLab (*painting);
        const double dE = std::sqrt ((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
        line (dE <= limits.maxMeanColourDifference, "mean colour difference " + juce::String (dE, 1) + " (L " + juce::String (a[0], 1)
                                                        + " -> " + juce::String (b[0], 1) + ", limit "
                                                        + juce::String (limits.maxMeanColourDifference, 1) + ")");
        if (shouldFindFace)
        {
            int inPhoto = 0, inPainting = 0;
            findsFace (*photo, inPhoto);
            const bool found = findsFace (*painting, inPainting);
            line (inPhoto == 0 || found,
                  "the face detector finds " + juce::String (inPainting) + " face(s) in the painting (" + juce::String (inPhoto)
                      + " in the photo)");
        }
        return ok ? 0 : 1;
    }

    /** Whether any stack holds a signature layer; prints a line per failing stack, or one for all. */
    int checkUnsigned (const juce::StringArray& stackFiles)
    {
        bool ok = true;
        for (const auto& path : stackFiles)
        {
            const juce::File stackFile = juce::File::getCurrentWorkingDirectory().getChildFile (path);
            juce::PropertiesFile::Options options;
            options.storageFormat = juce::PropertiesFile::storeAsBinary;
            juce::PropertiesFile file (stackFile, options);
            const SxPropertySet stack = DefaultLayerStack::read (file);
            const int layers = stack.getIntValue ("LayerCount", 0);
            if (! stackFile.existsAsFile() || layers < 1)
            {
                std::cout << "FAIL no painting stack in " << stackFile.getFullPathName() << "\n";
                ok = false;
                continue;
            }
            int signatures = 0;
            for (int i = 1; i <= layers; ++i)
                signatures += stack.getValue ("ClassName" + juce::String (i)) == "VelmoriaSignatureLayer" ? 1 : 0;
            const juce::String name = stackFile.getParentDirectory().getFileName() + "/" + stackFile.getFileName();
            if (signatures > 0)
                std::cout << "FAIL " << name << " signs every painting (" << signatures << " signature layer(s))\n";
            ok = ok && signatures == 0;
        }
        if (ok)
            std::cout << "ok   none of the " << stackFiles.size() << " painting stacks signs\n";
        return ok ? 0 : 1;
    }

    /** The signed painting against the unsigned one: where they differ. */
    int checkSigned (const juce::File& plainFile, const juce::File& signedFile)
    {
        auto plain = load (plainFile);
        auto signedPainting = load (signedFile);
        if (plain == nullptr || signedPainting == nullptr || plain->width != signedPainting->width
            || plain->height != signedPainting->height)
        {
            std::cout << "FAIL cannot compare the signed painting with the unsigned one\n";
            return 1;
        }
        const int w = plain->width, h = plain->height;
        int left = w, top = h, right = -1, bottom = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (plain->getPixel (x, y) != signedPainting->getPixel (x, y))
                {
                    left = std::min (left, x);
                    right = std::max (right, x);
                    top = std::min (top, y);
                    bottom = std::max (bottom, y);
                }
        if (right < 0)
        {
            std::cout << "FAIL --signature left the painting as it was\n";
            return 1;
        }
        const juce::String box = juce::String (left) + "," + juce::String (top) + " .. " + juce::String (right) + ","
                               + juce::String (bottom) + " of " + juce::String (w) + " x " + juce::String (h);
        const bool lowerRight = left > w / 2 && top > h / 2;
        const bool offEdges = right < w - 1 && bottom < h - 1;
        std::cout << (lowerRight ? "ok   " : "FAIL ") << "the signature alone changes the painting, at its lower right (" << box << ")\n";
        std::cout << (offEdges ? "ok   " : "FAIL ") << "the signature keeps off the painting's edges\n";
        return lowerRight && offEdges ? 0 : 1;
    }
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI framework;
    const juce::String command = argc > 1 ? argv[1] : "";
    if (command == "samples" && argc == 3)
    {
        const juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]);
        folder.createDirectory();
        const bool ok = sideways (kPhotos.getChildFile ("Aqua.jpg"), folder.getChildFile ("sideways.jpg"))
                        && vignetted (kPhotos.getChildFile ("Dune.jpg"), folder.getChildFile ("vignette.png"))
                        && sixteenBit (kPhotos.getChildFile ("Blinds.jpg"), folder.getChildFile ("sixteen.tif"));
        if (! ok)
            std::cerr << "could not make the samples (is mate-backgrounds installed?)\n";
        return ok ? 0 : 1;
    }
    if (command == "looks" && argc == 3)
    {
        const juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]);
        folder.createDirectory();
        // The dark scene: a stormy landscape at a fifth of its brightness (flat, near-black
        // sky); the colourful one: a yellow flower over a bright, blurred ground.
        const bool ok = lookPhoto (kPhotos.getChildFile ("Storm.jpg"), folder.getChildFile ("dark.jpg"), 5)
                        && lookPhoto (kPhotos.getChildFile ("YellowFlower.jpg"), folder.getChildFile ("colourful.jpg"), 1);
        if (! ok)
            std::cerr << "could not make the photos (is mate-backgrounds installed?)\n";
        return ok ? 0 : 1;
    }
    if (command == "measure" && argc >= 6 && argc <= 8)
        return measure (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]),
                        juce::File::getCurrentWorkingDirectory().getChildFile (argv[3]),
                        juce::String (argv[4]).getDoubleValue(), juce::String (argv[5]).getDoubleValue(),
                        argc >= 7 ? juce::String (argv[6]).getDoubleValue() : 100.0,
                        argc == 8 ? juce::String (argv[7]).getDoubleValue() : 0.0);
    if (command == "alpha" && argc == 4)
        return alphaRamp (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]),
                          juce::File::getCurrentWorkingDirectory().getChildFile (argv[3])) ? 0 : 1;
    if (command == "photo-look" && argc >= 4)
    {
        PhotoLookLimits limits;
        bool shouldCheckAlpha = false, shouldFindFace = false;
        for (int i = 4; i < argc; ++i)
        {
            const juce::String option (argv[i]);
            if (option == "--alpha")
                shouldCheckAlpha = true;
            else if (option == "--face")
                shouldFindFace = true;
            else if (option.startsWith ("--max-specks="))
                limits.maxSpecksPpm = option.fromFirstOccurrenceOf ("=", false, false).getDoubleValue();
            else
            {
                std::cerr << "photo-look: unknown option " << option << "\n";
                return 2;
            }
        }
        return measurePhoto (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]),
                             juce::File::getCurrentWorkingDirectory().getChildFile (argv[3]), limits, shouldCheckAlpha, shouldFindFace);
    }
    if (command == "resize" && argc == 6)
    {
        // A photo of the given size (JPEG), for the benchmarks.
        auto image = load (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));
        const int w = juce::String (argv[3]).getIntValue(), h = juce::String (argv[4]).getIntValue();
        if (image == nullptr || w < 1 || h < 1 || (long long) w * h > maxDecodedPixels)
            return 1;
        SxRef<SxImageRgbaBytes> sized = sxAdopt (SxImageRgbaBytes::createBlank (w, h));
        sized->drawScaled (*image, image->getPixelRect(), sized->getPixelRect(), 1);
        ImageSaveOptions options;
        options.jpegQuality = 0.92f;
        return saveImageFile (*sized, juce::File::getCurrentWorkingDirectory().getChildFile (argv[5]), options) ? 0 : 1;
    }
    if (command == "preview" && argc == 4)
    {
        // A quarter-size PNG of any image, for a person to look at.
        auto image = load (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));
        if (image == nullptr)
            return 1;
        SxRef<SxImageRgbaBytes> small = sxAdopt (SxImageRgbaBytes::createBlank (juce::jmax (1, image->width / 4), juce::jmax (1, image->height / 4)));
        small->drawScaled (*image, image->getPixelRect(), small->getPixelRect(), 3);
        return saveImageFile (*small, juce::File::getCurrentWorkingDirectory().getChildFile (argv[3]), {}) ? 0 : 1;
    }
    if (command == "compare" && argc == 4)
        return compare (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]),
                        juce::File::getCurrentWorkingDirectory().getChildFile (argv[3]));
    if (command == "faults" && argc == 5)
        return checkFaults (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]),
                            juce::File::getCurrentWorkingDirectory().getChildFile (argv[3]),
                            juce::File::getCurrentWorkingDirectory().getChildFile (argv[4]));
    if (command == "unsigned" && argc >= 3)
    {
        juce::StringArray files;
        for (int i = 2; i < argc; ++i)
            files.add (juce::String (juce::CharPointer_UTF8 (argv[i])));
        return checkUnsigned (files);
    }
    if (command == "signed" && argc == 4)
        return checkSigned (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]),
                            juce::File::getCurrentWorkingDirectory().getChildFile (argv[3]));
    std::cerr << "usage: velmoria_paint_check samples <folder> | alpha <photo> <png> | photo-look <photo> <painting> [--alpha] [--face] [--max-specks=PPM] | looks <folder> | measure <photo> <painting> <max specks %> <max colour> [<max holes %> [<min change>]] | resize <image> <w> <h> <jpeg> | preview <image> <png> | compare <photo> <painting> | faults <photo> <painting> <other painting> | unsigned <stack file>... | signed <painting> <signed painting>\n";
    return 2;
}
