#pragma once

#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SxSmartPtr.h"
#include "presets/analysis/SelectiveMaskOperations.h"

#include <opencv2/imgproc.hpp>

/* A face the frontal-face cascade finds, drawn rather than photographed: dark hair
   behind a skin-coloured oval, dark eye sockets with pupils under brows, a shaded
   nose and a red mouth, on a grey-green ground. Every shape is fixed by the centre
   and the face width, so the same arguments give the same bytes. */
namespace facefixture
{
    /** The drawn face's outline: its centre and the width of the skin oval. */
    struct FacePlacement
    {
        int centreX, centreY, width;
    };

    /** Where the features lie, for checks against the found box. */
    inline cv::Point leftEye (const FacePlacement& f)  { return { f.centreX - f.width * 20 / 96, f.centreY - f.width * 12 / 96 }; }
    inline cv::Point rightEye (const FacePlacement& f) { return { f.centreX + f.width * 20 / 96, f.centreY - f.width * 12 / 96 }; }
    inline cv::Point mouth (const FacePlacement& f)    { return { f.centreX, f.centreY + f.width * 34 / 96 }; }

    /** A photo of width x height with the face drawn at the placement. */
    inline SxRef<SxImageRgbaBytes> drawFacePhoto (int width, int height, const FacePlacement& f)
    {
        cv::Mat bgr (height, width, CV_8UC3, cv::Scalar (120, 140, 150));
        // The skin oval is 96 units wide; every length below is in those units.
        const double k = f.width / 96.0;
        const auto at = [&] (double x, double y) { return cv::Point ((int) (f.centreX + x * k), (int) (f.centreY + y * k)); };
        const auto size = [&] (double a, double b) { return cv::Size ((int) (a * k), (int) (b * k)); };
        const int line = std::max (1, (int) (3 * k));

        cv::ellipse (bgr, at (0, -15), size (56, 70), 0, 0, 360, cv::Scalar (40, 50, 60), cv::FILLED);      // hair
        cv::ellipse (bgr, at (0, 5), size (48, 62), 0, 0, 360, cv::Scalar (150, 175, 215), cv::FILLED);     // skin
        for (const double side : { -20.0, 20.0 })
        {
            cv::ellipse (bgr, at (side, -12), size (14, 7), 0, 0, 360, cv::Scalar (60, 70, 90), cv::FILLED);   // socket
            cv::circle (bgr, at (side, -12), (int) (4 * k), cv::Scalar (20, 20, 20), cv::FILLED);            // pupil
            cv::ellipse (bgr, at (side, -26), size (15, 4), 0, 180, 360, cv::Scalar (40, 45, 55), line);       // brow
        }
        cv::ellipse (bgr, at (0, 14), size (7, 4), 0, 0, 180, cv::Scalar (100, 120, 160), std::max (1, line * 2 / 3)); // nose
        cv::ellipse (bgr, at (0, 34), size (18, 6), 0, 0, 360, cv::Scalar (70, 70, 140), cv::FILLED);        // mouth

        auto photo = sxAdopt (SxImageRgbaBytes::createBlank (width, height));
        bgrMatToRgba (bgr, *photo);
        return photo;
    }
}
