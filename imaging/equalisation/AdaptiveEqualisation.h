#pragma once

#include "imaging/equalisation/EqualisationColourOutput.h"

#include <cstdint>
#include <string>
#include <vector>

class SxImageAlphaByte;
class SxImageGray16;
class SxImageRgbaBytes;

/* Adaptive (local) histogram equalisation of a photo's luminance without
   histograms. In its plainest form each output grey is 255 times the share of the
   pixels in a square window around the pixel that are darker than it (equal ones
   counting half). The cumulation function q(x) = sign(x) |2 s x|^alpha of the grey
   difference x = (u - v) / 255 is expanded in the series sum c_k sin((k - 1/2) pi x)
   plus a pass-through line 2 beta x; each term splits into a function of the pixel's
   own grey u times the window mean of a function of the neighbours' greys v, and
   the window means are running-sum box filters in integer arithmetic (or, as an
   option, biased diffusion sweeps steered by two bias images). The local histograms
   may come from a separate reference image instead of the mapped one. The result
   lands in an accumulator of 1/128 grey levels about 127.5, which the colour output
   turns back into the destination's colours (or writes as grey). Window filtering
   runs in standard (8-bit) or wide (16-bit) precision; a diagnostic run shows the
   cosine or sine field of the last term instead. */

/** The options, the series arrays (index 1..termCount; entry 0 unused) and the
    per-term windows of one run. */
struct EqualisationSettings
{
    int termCount = 10;              /**< N, the number of series terms. */
    int seriesKind = 2;              /**< 0 sign series, 1 coefficients set by the caller, 2 power-law series. */
    float heFactor = 0.0f;           /**< alpha, the exponent of the cumulation function (0 unless kind 2). */
    float prescale = 1.0f;           /**< s, the scale of grey differences. */
    float passThrough = 1.0f;        /**< beta, the pass-through factor. */
    int addbackMode = 0;             /**< 0 none, 1 zero-input, 2 local-mean. */
    float addbackFactor = 0.0f;      /**< gamma, the add-back factor. */
    bool windowAddback = true;       /**< The term windows also shape the add-back coefficients. */
    bool hammingWindow = true;       /**< Hamming window on the series. */
    bool gaussianWindow = true;      /**< Gaussian smoother on the series. */
    float smootherWidth = 0.0f;      /**< sigma of the Gaussian smoother, in grey levels. */
    float coefficientTolerance = 0.0f;  /**< Tail tolerance for the active terms; 0 selects 0.0025. */
    float inputOffset = 127.5f;      /**< o, the grey about which cosines and sines are taken. */
    int windowWidth = 25;            /**< Uniform window width in pixels; with biasedDiffusion the sweeps of every component. */
    int windowHeight = 25;           /**< Uniform window height in pixels (not used by biased diffusion). */
    int windowSource = 2;            /**< 1 per-term half-sizes set by the caller in the arrays below, 2 uniform
                                          sizes from windowWidth and windowHeight. */
    bool biasedDiffusion = false;    /**< Means by biased diffusion sweeps instead of window (box) filtering. */
    bool separateReference = false;  /**< Local histograms from the input's reference planes instead of the input itself. */
    int colourMode = 0;              /**< Colour restoration mode of the output. */
    int diagnosticOutput = 0;        /**< 0 normal; the last term's 1 raw cosine, 2 filtered cosine, 3 raw sine, 4 filtered sine field. */
    bool clippingDiagnostic = false; /**< The output shows where the equalised grey clips (see the colour output). */
    bool wideInput = false;          /**< Two-byte precision: the input grey is high + low / 256. */
    bool wideOutput = false;         /**< Two-byte grey output. */
    int greyInputOutput = 0;         /**< 0 colour input and output, 1 colour input and grey output, 2 grey input and output. */
    bool reportSettings = false;     /**< finaliseSeries writes the settings report and the term listing to stderr. */
    int firstTerm = 1;               /**< The first term a run processes: 1, or N in a diagnostic run (derived). */

    std::vector<double> seriesCoefficients;   /**< c_k. */
    std::vector<double> termWindows;          /**< w_k. */
    std::vector<double> addbackCoefficients;  /**< a_k. */
    std::vector<int> cosineHalfWidth, cosineHalfHeight, sineHalfWidth, sineHalfHeight;  /**< Window half-sizes per term;
                                                                                            with biasedDiffusion the half-widths
                                                                                            are the sweep counts. */
    int activeTerms = 0;                      /**< K, terms above it are skipped. */
};

/** c_k = 2^(alpha + 1) * integral over 0..1 of x^alpha sin((k - 1/2) pi x) dx, the
    coefficients of sign(x) |2x|^alpha in the basis sin((k - 1/2) pi x); alpha must
    be above -1. A k below 1 gives -1000000. */
double powerLawCoefficient (double alpha, int k);

/** The input grey of a run, row-major width x height: one byte per pixel, or in wide
    precision a high and a low byte plane (grey = high + low / 256). The planes are
    both the image that is mapped and the one whose local histograms are taken, unless
    the settings ask for a separate reference. Every plane has the input's size. */
struct EqualisationInput
{
    const std::uint8_t* high = nullptr;
    const std::uint8_t* low = nullptr;            /**< Wide precision only. */
    int width = 0, height = 0;
    const std::uint8_t* referenceHigh = nullptr;  /**< separateReference: the grey whose local histograms are taken. */
    const std::uint8_t* referenceLow = nullptr;   /**< separateReference in wide precision. */
    const std::uint8_t* firstBias = nullptr;      /**< biasedDiffusion: a, weighs right (2a + 1) against left (511 - 2a). */
    const std::uint8_t* secondBias = nullptr;     /**< biasedDiffusion: b, weighs below (2b + 1) against above (511 - 2b). */
};

/** Input planes owned by the caller of a run. */
struct EqualisationPlanes
{
    std::vector<std::uint8_t> high, low;   /**< low is empty in standard precision. */
    int width = 0, height = 0;

    EqualisationInput input() const noexcept
    {
        return { high.data(), low.empty() ? nullptr : low.data(), width, height };
    }
};

/** Fills the series arrays: coefficients by kind less the pass-through line's series,
    uniform half-sizes windowWidth / 2 and windowHeight / 2 (with biasedDiffusion the
    sweep counts windowWidth and the half-heights windowHeight) unless windowSource is
    1, which keeps the half-sizes the caller set (0 for a term it left out), Hamming and Gaussian
    term windows; a tolerance of 0 becomes 0.0025 (0.00001 with wideInput). The first
    term becomes N in a diagnostic run. */
void computeSeriesCoefficients (EqualisationSettings& settings);

/** Add-back coefficients by mode, then c_k *= w_k. */
void applyAddbackAndWindows (EqualisationSettings& settings);

/** Windows the add-back, quantises c_k and a_k to 1 - fl(1 - value) and finds the
    active term count K from the tail tolerance. A diagnostic selector or the clipping
    diagnostic turns colour output into grey output. With reportSettings the settings
    report and the term listing go to the standard error stream. */
void finaliseSeries (EqualisationSettings& settings);

/** The report of a run's settings, one statement a line in a fixed order (precision,
    input and output, windows, prescale and offset, pass-through and add-back,
    tolerance and active terms, diagnostics), ending with the heading of the term
    listing. */
std::string equalisationSettingsReport (const EqualisationSettings& settings);

/** One line per term 1..N: "%5u: %5d %5d %5d %5d  %12.6g %12.6g" (term, cosine
    half-width and half-height, sine half-width and half-height, c_k, a_k); with
    biasedDiffusion "%5u: %5d %5d  %12.6g %12.6g" (term, cosine and sine sweeps, c_k,
    a_k). */
std::string equalisationTermListing (const EqualisationSettings& settings);

/** Appends the series against its target curve at the samples evenly spaced over
    from..to (both ends included; one sample lists from): "%4g" x, " %6g" series,
    " %6g\n" target. Returns 99, appending nothing, when the series arrays were
    sized for another term count; 0 otherwise. */
int listEqualisationSeries (const EqualisationSettings& settings, float from, float to, int samples, std::string& out);

/** 2 beta x + sum c_k sin((k - 1/2) pi x s), x a grey difference / 255. */
float evaluateEqualisationSeries (const EqualisationSettings& settings, float x);

/** The curve the series stands for: sign(x) |2 s x|^alpha, 0 at x = 0. */
float evaluateEqualisationTarget (const EqualisationSettings& settings, float x);

/** The first window of terms 1..N that does not fit a width x height image (the
    box filter needs 2 * half-size + 1 pixels and a half-size of at least 2), as its
    diagnostic text; empty when all fit. */
std::string checkTermWindows (const EqualisationSettings& settings, int width, int height);

/** Biased diffusion of a 16-bit field of width x height values, `sweeps` times: each
    sweep replaces every interior value c (rows 1 .. height - 2, columns 1 .. width - 2)
    by (1024 c + (2a + 1) right + (511 - 2a) left + (2b + 1) below + (511 - 2b) above)
    >> 11 (arithmetic), a and b being the first and second bias at that pixel, all
    from the previous sweep's values; border rows and columns keep theirs. The sweeps
    alternate between field and scratch (width x height values, its border is set
    here); returns the one that holds the result. Fewer than one sweep, or fewer than
    three rows or columns, leave the field as it was. Rows are split over worker
    threads. */
const std::int16_t* diffuseBiasedField (std::int16_t* field, std::int16_t* scratch, int width, int height, const std::uint8_t* firstBias,
                         const std::uint8_t* secondBias, int sweeps);

/** The luminance plane trunc(0.212671 R + 0.71516 G + 0.072169 B) of the stored bytes. */
std::vector<std::uint8_t> prepareLuminancePlane (const SxImageRgbaBytes& image);

/** The input planes of an image by the settings: with grey input (greyInputOutput 2)
    the red byte, else the luminance; in wide precision the luminance as
    trunc(256 x (0.212671 R + 0.71516 G + 0.072169 B)) split into high and low bytes
    (grey input: the red byte and a low byte of 0). */
EqualisationPlanes prepareInputPlanes (const EqualisationSettings& settings, const SxImageRgbaBytes& image);

/** Wide input planes of a 16-bit grey image: the high and the low byte of each value. */
EqualisationPlanes splitGray16Planes (const SxImageGray16& image);

/** Runs the finalised series over a luminance plane (which is both the input and
    the histogram reference) into the accumulator (one value per pixel). Returns
    false, leaving the accumulator empty, when a term window does not fit, or when
    the settings ask for a separate reference or biased diffusion (whose planes this
    form has no room for). Rows are
    split over worker threads; the result equals the one-thread result. */
bool runEqualisation (const EqualisationSettings& settings, const std::uint8_t* luminance, int width, int height,
                      std::vector<std::int32_t>& accumulator);

/** The run over an input in standard or wide precision (wideInput needs the low
    plane; without it the run fails). With separateReference the local means are
    taken over the reference planes (required, with a low plane in wide precision);
    the pass-through and the mapping read the input. With biasedDiffusion each
    component's field (16-bit, scale 32640) is diffused by diffuseBiasedField for its
    sweep count (the half-width entry) instead of box-filtered; both bias images are
    required, and the windows are not checked. In a diagnostic run the output holds,
    in the accumulator's units, the cosine (selectors 1, 2) or sine (3, 4) of term N's
    frequency at each reference pixel's grey, raw (1, 3: trunc(32640 trig + 0.5) >> 1)
    or as its window mean (2, 4: the box-filtered field >> 17; diffused: the diffused
    16-bit field >> 1); no pass-through is added. With N = 0 the diagnostic output is
    0 everywhere. */
bool runEqualisation (const EqualisationSettings& settings, const EqualisationInput& input,
                      std::vector<std::int32_t>& output);

/** The writer's options of a run's settings (after finaliseSeries). */
EqualisationOutputOptions equalisationOutputOptions (const EqualisationSettings& settings);

/** Equalises the source's luminance into R, G and B of the destination (colour mode
    1), alpha untouched. The window is trunc((100 windowFactor + 10) max(W, H) / 1024)
    (at most W - 1), alpha = 1 - strength, N = trunc(15 termFactor), sigma =
    100 smoothing, beta = 1 - mix. The destination must have the source's size and
    may be the same image. A window that does not fit, images of unequal sizes or
    values that are not numbers (or give alpha <= -1) leave the destination as it was. */
void equalizeHistogramAdaptive (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, float windowFactor,
                                float strength, float termFactor, float smoothing, float mix);

/** Otsu binarisation in place: values at or below the threshold become 255, others 0. */
void otsuBinarise (SxImageAlphaByte& image);
