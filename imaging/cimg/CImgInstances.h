#pragma once

#include <CImg.h>

/* CImg's filters that several of our files call, compiled once: each is a
   template member defined in the header, so every translation unit that calls one
   would otherwise instantiate, optimise and emit its own copy (a resize alone is
   tens of kilobytes of code per pixel type), and a program links whichever copy it
   meets first. Include this header instead of <CImg.h>: the members below are
   declared instantiated elsewhere, the large filters in CImgOperations.cpp and the
   recursive blur that the tensor fields run for every render in TensorFields.cpp
   (compiled with its own optimisation there). A call compiles to the same CImg
   code either way, only in one place, and every caller runs that one copy. */
#define VELMORIA_CIMG_INSTANCES(kind) \
    kind template cimg_library::CImg<unsigned char> \
        cimg_library::CImg<unsigned char>::get_resize (int, int, int, int, int, unsigned int, float, float, float, float) const; \
    kind template cimg_library::CImg<float> \
        cimg_library::CImg<float>::get_resize (int, int, int, int, int, unsigned int, float, float, float, float) const; \
    kind template cimg_library::CImg<unsigned int> \
        cimg_library::CImg<unsigned int>::get_resize (int, int, int, int, int, unsigned int, float, float, float, float) const; \
    kind template cimg_library::CImg<unsigned char> \
        cimg_library::CImg<unsigned char>::get_crop (int, int, int, int, int, int, int, int, unsigned int) const; \
    kind template cimg_library::CImg<float> \
        cimg_library::CImg<float>::get_crop (int, int, int, int, int, int, int, int, unsigned int) const; \
    kind template cimg_library::CImg<unsigned int> \
        cimg_library::CImg<unsigned int>::get_crop (int, int, int, int, int, int, int, int, unsigned int) const; \
    kind template cimg_library::CImg<unsigned char>& \
        cimg_library::CImg<unsigned char>::blur_anisotropic<float> (const cimg_library::CImg<float>&, float, float, float, \
                                                                    float, unsigned int, bool); \
    kind template cimg_library::CImg<unsigned char>& \
        cimg_library::CImg<unsigned char>::blur_bilateral<unsigned char> (const cimg_library::CImg<unsigned char>&, float, \
                                                                          float, float, float, float, float, float, float); \
    kind template cimg_library::CImg<unsigned char>& \
        cimg_library::CImg<unsigned char>::sharpen (float, bool, float, float, float); \
    kind template cimg_library::CImg<float>& \
        cimg_library::CImg<float>::watershed<float> (const cimg_library::CImg<float>&, bool); \
    kind template cimg_library::CImg<unsigned char>& \
        cimg_library::CImg<unsigned char>::watershed<float> (const cimg_library::CImg<float>&, bool); \
    kind template cimg_library::CImg<float> cimg_library::CImg<unsigned char>::get_structure_tensors (bool) const; \
    kind template cimg_library::CImg<float> cimg_library::CImg<float>::get_structure_tensors (bool) const; \
    kind template cimg_library::CImgList<float> cimg_library::CImg<float>::get_gradient (const char*, int) const; \
    kind template const cimg_library::CImg<float>& \
        cimg_library::CImg<float>::SVD<float> (cimg_library::CImg<float>&, cimg_library::CImg<float>&, \
                                               cimg_library::CImg<float>&, bool, unsigned int, float) const; \
    kind template const cimg_library::CImg<float>& \
        cimg_library::CImg<float>::symmetric_eigen<float> (cimg_library::CImg<float>&, cimg_library::CImg<float>&) const; \
    kind template cimg_library::CImg<unsigned char>& \
        cimg_library::CImg<unsigned char>::deriche (float, unsigned int, char, unsigned int);

#define VELMORIA_CIMG_RECURSIVE_FILTERS(kind) \
    kind template cimg_library::CImg<float>& cimg_library::CImg<float>::vanvliet (float, unsigned int, char, unsigned int); \
    kind template cimg_library::CImg<float>& cimg_library::CImg<float>::deriche (float, unsigned int, char, unsigned int); \
    kind template void cimg_library::CImg<float>::_cimg_recursive_apply (float*, const double*, int, unsigned long, \
                                                                         unsigned int, bool); \
    kind template cimg_library::CImg<float>& cimg_library::CImg<float>::normalize (const float&, const float&, float);

VELMORIA_CIMG_INSTANCES (extern)
VELMORIA_CIMG_RECURSIVE_FILTERS (extern)
