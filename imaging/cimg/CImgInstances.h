#pragma once

#include <CImg.h>

/* CImg's large filters that several of our files call, compiled once: each is a
   template member defined in the header, so every translation unit that calls one
   would otherwise instantiate, optimise and emit its own copy (a resize alone is
   tens of kilobytes of code per pixel type). Include this header instead of
   <CImg.h>: the members below are declared instantiated elsewhere, and
   CImgOperations.cpp instantiates them. A call compiles to the same CImg code
   either way, only in one place.

   Only heavy members are listed, and none of the recursive filters that
   TensorFields.cpp compiles with its own optimisation (vanvliet, deriche and their
   row loop): those stay with their callers. */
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
        cimg_library::CImg<float>::symmetric_eigen<float> (cimg_library::CImg<float>&, cimg_library::CImg<float>&) const;

VELMORIA_CIMG_INSTANCES (extern)
