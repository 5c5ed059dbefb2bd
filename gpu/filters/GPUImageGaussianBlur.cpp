/*
 * Stands in for a Gaussian with one or two box filters picked by radius, half of sigma. The
 * group's input goes to the first box and its output comes from the last.
 */
#include "gpu/filters/GPUImageGaussianBlur.h"

#include "gpu/filters/GPUImageBox4BlurFilter.h"
#include "gpu/filters/GPUImageBoxBlur.h"
#include "gpu/filters/GPUImageFractionalBoxBlurFilter.h"

#include <cmath>

void GPUImageGaussianBlur::setupWithSigma (float sigma, int passes, bool shouldWeightByAlpha)
{
    if (outputTexture == 0)
        createOutputTexture();
    // Stored before setSigma, which hands it to each box it builds.
    alphaWeighted = shouldWeightByAlpha;
    setSigma (sigma, passes);
}

void GPUImageGaussianBlur::setSigma (float sigma, int passes)
{
    // A sigma that is no number, or below 0, blurs nothing (the smallest kernel at size 0).
    radius = (std::isfinite (sigma) && sigma > 0.0f) ? sigma * 0.5f : 0.0f;
    // Targets live on the old terminal filter and go with it, so they must be added again after a
    // change of sigma.
    deleteAllFilters();

    GPUImageOutput* first = nullptr;
    GPUImageOutput* last = nullptr;

    if (radius <= 1.5f)
    {
        auto* box = new GPUImageFractionalBoxBlurFilter();
        box->setUseProgramCache (true);
        box->initWithAlpha (alphaWeighted);
        box->setBlurSize (radius);
        box->setPasses (passes);
        first = last = box;
    }
    else if (radius <= 12.0f)
    {
        auto* box = new GPUImageBoxBlur();
        // The cache key is built from the group's name, so without a name the cache stays off.
        box->setUseProgramCache (false);
        box->setCheckFragmentSource (true);
        if (name.isNotEmpty())
        {
            box->setUseProgramCache (true);
            box->setFilterName (name + "GPUImageBoxBlur");
        }
        box->initWithRadius (radius, 1.0f, passes, alphaWeighted);
        first = last = box;
    }
    else
    {
        // For example, sigma 40 gives radius 20 and spread 2; sigma 200 gives radius 100, and as
        // 200 is above 175 the first box gets spread 7.
        const float s = radius / 10.0f;
        auto* a = new GPUImageBox8BlurFilter();
        GPUImageBox4BlurFilter* b = nullptr;
        if (2.0f * radius <= 175.0f)
        {
            a->setUseProgramCache (true);
            a->initWithAlpha (alphaWeighted);
            a->setPasses (passes);
            a->setBlurSpread (s);
            b = new GPUImageBox8BlurFilter();
            b->setUseProgramCache (true);
            b->initWithAlpha (alphaWeighted);
            b->setPasses (passes);
        }
        else
        {
            a->initWithAlpha (alphaWeighted);
            a->setPasses (4);
            a->setBlurSpread (s * 0.7f);
            b = new GPUImageBox12BlurFilter();
            b->initWithAlpha (alphaWeighted);
            b->setPasses (3);
        }
        a->addTarget (b);
        first = a;
        last = b;
    }

    addFilter (first);
    // A single box is both first and last; adding it twice would make deleteAllFilters delete it
    // twice.
    if (last != first)
        addFilter (last);
    addInitialFilter (first);
    terminalFilter = last;
}
