#pragma once

#include "gpu/GPUImageFilter.h"

/** A per-pixel colour conversion; this class is the identity. The conversions share
    their programs through the cache. */
class GPUImageColorConversion : public GPUImageFilter
{
public:
    /** Uses the program cache. */
    GPUImageColorConversion()                    { setUseProgramCache (true); }

    /** Loads the conversion's kernel. */
    void init() override;

protected:
    /** The kernel file of the conversion. */
    virtual const char* kernelFile() const       { return "ColorConversionIdentity.frag"; }
};

/** sRGB to CIE L*a*b* (D65), encoded L / 100, (a + 128) / 255, (b + 128) / 255. */
class GPUImageRGBToLabColorConversion : public GPUImageColorConversion
{
protected:
    const char* kernelFile() const override      { return "RgbToLab.frag"; }
};

/** The inverse of GPUImageRGBToLabColorConversion. */
class GPUImageLabToRGBColorConversion : public GPUImageColorConversion
{
protected:
    const char* kernelFile() const override      { return "LabToRgb.frag"; }
};
