#pragma once

class SxImageRgbaBytes;
class SxPlacement;

/** Where the source-image wizard delivers its picture on Apply: the picture (not
    owned; copy what is kept) and its placement in working-image pixels. The main
    window's panel glue swaps the document's photo for it and keeps the stack. */
class SourcePictureTarget
{
public:
    virtual ~SourcePictureTarget() = default;
    virtual void applySourcePicture (const SxImageRgbaBytes& picture, const SxPlacement& placement) = 0;
};
