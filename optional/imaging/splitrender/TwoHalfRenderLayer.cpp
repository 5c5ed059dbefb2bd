#include "optional/imaging/splitrender/TwoHalfRenderLayer.h"

#include "core/raster/SxImageRgbaBytes.h"

#include <cmath>
#include <exception>

namespace
{
    using HalfRender = void (TwoHalfRenderLayer::*) (const RenderRequest&, SxImageRgbaBytes&, const SxImageRgbaBytes&);

    /** Renders one half of a two-half render on a thread of its own. It holds the layer,
        the half's images and the request without owning them. */
    class HalfRenderThread : public juce::Thread
    {
    public:
        HalfRenderThread (const juce::String& threadName, TwoHalfRenderLayer& layerToRender, HalfRender renderHalf,
                          SxImageRgbaBytes& workImage, const SxImageRgbaBytes& viewImage, const RenderRequest& renderRequest)
            : juce::Thread (threadName), layer (layerToRender), render (renderHalf),
              work (workImage), view (viewImage), request (renderRequest)
        {
        }

        ~HalfRenderThread() override
        {
            join();
        }

        void run() override
        {
            try
            {
                (layer.*render) (request, work, view);
            }
            catch (...)
            {
                failure = std::current_exception();
            }
        }

        /** Starts the thread; when no thread can be had, renders the half here. */
        void startOrRunHere()
        {
            if (! startThread())
                run();
        }

        /** Waits, without a limit, until the half is rendered. */
        void join()
        {
            waitForThreadToExit (-1);
        }

        std::exception_ptr failure;   ///< what the half threw, if anything

    private:
        TwoHalfRenderLayer& layer;
        const HalfRender render;
        SxImageRgbaBytes& work;
        const SxImageRgbaBytes& view;
        const RenderRequest& request;

        JUCE_DECLARE_NON_COPYABLE (HalfRenderThread)
    };
}

TwoHalfSplit TwoHalfSplit::of (int height, float overlap, float scale) noexcept
{
    TwoHalfSplit split;
    split.half = std::max (0, height) / 2;
    const double rows = (double) overlap * (double) scale;
    if (std::isfinite (rows) && rows > 0.0)
        split.overlap = (int) std::min ((double) split.half, rows);
    return split;
}

void renderLayerInTwoHalves (TwoHalfRenderLayer& layer, const RenderRequest& request)
{
    layer.Layer::render (request);
    layer.prepareHalfRender (request);

    auto* target = layer.halfRenderTarget();
    if (target == nullptr || target->pixels == nullptr || target->width < 1 || target->height < 1)
        return;
    const int W = target->width, H = target->height;
    const auto split = TwoHalfSplit::of (H, layer.halfOverlap(), request.scale);
    const int h = split.half, o = split.overlap;
    const int topRows = h + o, bottomFirst = h - o, bottomRows = H - bottomFirst;

    // Each half works on a copy of its rows and reads the target through a view.
    SxRef<SxImageRgbaBytes> topWork (SxImageRgbaBytes::tryCreateBlank (W, topRows));
    SxRef<SxImageRgbaBytes> bottomWork (SxImageRgbaBytes::tryCreateBlank (W, bottomRows));
    if (topWork == nullptr || bottomWork == nullptr)
        return;
    if (topRows > 0)
        topWork->copyFrom (*target, { 0.0f, 0.0f, (float) (W - 1), (float) (topRows - 1) }, { 0.0f, 0.0f });
    bottomWork->copyFrom (*target, { 0.0f, (float) bottomFirst, (float) (W - 1), (float) (H - 1) }, { 0.0f, 0.0f });
    SxRef<SxImageRgbaBytes> topView (SxImageRgbaBytes::createWrapping (W, topRows, target->pixels));
    SxRef<SxImageRgbaBytes> bottomView (SxImageRgbaBytes::createWrapping (W, bottomRows,
                                                                          target->pixels + (size_t) bottomFirst * (size_t) W));

    std::exception_ptr failure;
    {
        HalfRenderThread top ("DualCoreEffectTopThread", layer, &TwoHalfRenderLayer::renderTopHalf, *topWork, *topView, request);
        HalfRenderThread bottom ("DualCoreEffectBottomThread", layer, &TwoHalfRenderLayer::renderBottomHalf,
                                 *bottomWork, *bottomView, request);
        top.startOrRunHere();
        bottom.startOrRunHere();
        top.join();
        bottom.join();
        failure = top.failure != nullptr ? top.failure : bottom.failure;
    }
    if (failure != nullptr)
        std::rethrow_exception (failure);

    // Rows 0 .. h - 1 from the top half, h .. H - 1 from the bottom half; each half's
    // context rows beyond the seam are dropped.
    if (topRows > 0)
        target->copyFrom (*topWork, topWork->getPixelRect(), { 0.0f, 0.0f });
    target->copyFrom (*bottomWork, { 0.0f, (float) o, (float) (W - 1), (float) (bottomRows - 1) }, { 0.0f, (float) h });
}
