/*
 * Draws the entries of the content bundle on several threads and returns them in catalogue order,
 * ready for a bundle writer or a contact sheet. Each sheet or picture definition becomes a job
 * that draws pixels, encodes them and, when asked, keeps a small preview beside the bytes. The
 * threads share a job counter and a table of result slots, and the results are put in order only
 * after the threads are joined. An empty byte block counts as a failure and empties the whole
 * result, which the bundle writing step reports as false.
 */
#include "content/ContentGenerator.h"

#include "content/BrushSheetDrawing.h"
#include "content/ContentCatalogue.h"
#include "content/ContentImageEncoding.h"
#include "content/TextureDrawing.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <thread>

namespace
{
    // Upper limit in pixels for the longer side of a reduced preview.
    constexpr int previewSize = 512;

    // Opaque copy for previews: source byte i fills target bytes 4i to 4i + 3, so grey pixel 5
    // lands in bytes 20 to 23.
    RgbaPixels greyToRgba (const GreyPixels& g)
    {
        RgbaPixels out (g.width, g.height);
        for (size_t i = 0; i < g.data.size(); ++i)
        {
            out.data[i * 4] = out.data[i * 4 + 1] = out.data[i * 4 + 2] = g.data[i];
            out.data[i * 4 + 3] = 255;
        }
        return out;
    }

    // Shrinks to the preview limit but never enlarges, because the scale is capped at 1. A 2048 by
    // 1024 sheet gets k = 0.25 and becomes 512 by 256. The lower bound of 1 keeps a very thin
    // picture from rounding down to no pixels.
    RgbaPixels previewOf (const RgbaPixels& p, bool tiled)
    {
        if (p.width <= 0 || p.height <= 0)
            return {};
        const RgbaPixels* source = &p;
        RgbaPixels twice;
        if (tiled)
        {
            // The modulo repeats the picture twice each way, so its edges meet in the middle of
            // the preview. The doubling comes before the scaling: a 512 by 512 texture grows to
            // 1024 and is then halved.
            twice = RgbaPixels (p.width * 2, p.height * 2);
            for (int y = 0; y < twice.height; ++y)
                for (int x = 0; x < twice.width; ++x)
                    std::memcpy (twice.pixel (x, y), p.pixel (x % p.width, y % p.height), 4);
            source = &twice;
        }
        const float k = std::min (1.0f, (float) previewSize / (float) std::max (source->width, source->height));
        return TextureDrawing::resampled (*source, std::max (1, (int) ((float) source->width * k)),
                                          std::max (1, (int) ((float) source->height * k)));
    }

    juce::MemoryBlock textBytes (const juce::String& text)
    {
        // The pointer belongs to the string, so the block copies the bytes here. The length stops
        // before the terminating zero, which is therefore not stored.
        const auto utf8 = text.toRawUTF8();
        return juce::MemoryBlock (utf8, std::strlen (utf8));
    }

    using Job = std::function<std::vector<GeneratedEntry>()>;

    // Leaves the preview empty. Callers set it through out.back() straight after adding the entry,
    // before another one takes the last place.
    GeneratedEntry entry (const juce::String& group, const juce::String& name, ContentKind kind, juce::MemoryBlock bytes)
    {
        GeneratedEntry e;
        e.group = group;
        e.storedName = ContentCatalogue::storedName (group, name, kind);
        e.bytes = std::move (bytes);
        return e;
    }

    // Draws the sheet once and derives every entry from that one drawing, so the normal, depth and
    // small pictures share its layout. A style number of 0 means the sheet has no brush-style
    // thumbnail.
    std::vector<GeneratedEntry> drawSheetEntries (const SheetDefinition& d, int styleNumber, bool withPreviews)
    {
        std::vector<GeneratedEntry> out;
        const auto sheet = BrushSheetDrawing::drawSheet (d.spec);
        const auto png = ContentImageEncoding::pngRgba (sheet.colour, true);
        const auto sheetPreview = withPreviews ? previewOf (sheet.colour, false) : RgbaPixels();

        juce::StringArray names { d.spec.name };
        names.addArray (d.aliases);
        // Aliases reuse the same encoded picture and preview, but each atlas text is written again
        // because it is given the entry's own name. Atlas entries keep no preview, so the contact
        // sheet skips them.
        for (const auto& name : names)
        {
            out.push_back (entry (d.group, name, ContentKind::brushSheet, png));
            out.back().preview = sheetPreview;
            out.push_back (entry (d.group, name + d.atlasSuffix, ContentKind::brushAtlas,
                                  textBytes (BrushSheetDrawing::atlasText (name, sheet.frames))));
        }
        if (d.normals)
        {
            // About five pixels of relief across a 128-pixel-thick frame.
            const float relief = 5.0f * (float) std::min (d.spec.cellWidth, d.spec.cellHeight) / 128.0f;
            // The shorter cell side sets the relief: a 256 by 128 cell gives 5.0 and a 64 by 64
            // cell gives 2.5.
            const auto normals = BrushSheetDrawing::normalMap (sheet, relief);
            out.push_back (entry (d.group, d.spec.name + "_n", ContentKind::normalSheet, ContentImageEncoding::pngRgba (normals, true)));
            if (withPreviews)
                out.back().preview = previewOf (normals, false);
        }
        if (d.depthName.isNotEmpty())
        {
            const auto depth = BrushSheetDrawing::depthPicture (sheet);
            out.push_back (entry (d.group, d.depthName, ContentKind::depthSheet, ContentImageEncoding::pngRgba (depth, true)));
            if (withPreviews)
                out.back().preview = previewOf (depth, false);
        }
        if (d.smallGroup.isNotEmpty())
        {
            // This entry has the same name and kind as the full sheet, so only its group tells the
            // two apart when the results are looked up.
            const auto small = BrushSheetDrawing::reduce (sheet.colour, 4);
            out.push_back (entry (d.smallGroup, d.spec.name, ContentKind::brushSheet, ContentImageEncoding::pngRgba (small, true)));
            if (withPreviews)
                out.back().preview = previewOf (small, false);
        }
        if (styleNumber > 0)
        {
            // The style number also goes to the thumbnail drawing, and is padded to two digits in
            // the name: 3 gives Brush_Style_03.
            const auto thumb = TextureDrawing::brushStyleThumbnail (sheet, 128, (std::uint32_t) styleNumber);
            out.push_back (entry ("Thumbnail_BrushStrokes", "Brush_Style_" + juce::String (styleNumber).paddedLeft ('0', 2),
                                  ContentKind::colourPicture, ContentImageEncoding::jpeg (thumb, 0.92f)));
            if (withPreviews)
                out.back().preview = thumb;
        }
        return out;
    }

    std::vector<GeneratedEntry> drawPictureEntry (const PictureDefinition& p, bool withPreviews)
    {
        GreyPixels grey;
        RgbaPixels colour;
        // The callback gets both buffers, but the kind decides which one is encoded below. It must
        // fill grey for the two grey kinds and colour for the others.
        p.draw (p, grey, colour);
        juce::MemoryBlock bytes;
        RgbaPixels preview;
        switch (p.kind)
        {
            case ContentKind::greyTexture:
                bytes = ContentImageEncoding::jpegGrey (grey, 0.92f);
                if (withPreviews) preview = previewOf (greyToRgba (grey), true);
                break;
            case ContentKind::greyFade:
                bytes = ContentImageEncoding::pngGrey (grey);
                if (withPreviews) preview = previewOf (greyToRgba (grey), false);
                break;
            case ContentKind::colourFade:
                bytes = ContentImageEncoding::pngRgba (colour, false);
                if (withPreviews) preview = previewOf (colour, false);
                break;
            case ContentKind::iconPicture:
                bytes = ContentImageEncoding::pngRgba (colour, true);
                if (withPreviews) preview = previewOf (colour, false);
                break;
            // Kinds not named above end up as JPEG, which carries no alpha.
            default:
                bytes = ContentImageEncoding::jpeg (colour, 0.92f);
                if (withPreviews) preview = previewOf (colour, false);
                break;
        }
        std::vector<GeneratedEntry> out;
        out.push_back (entry (p.group, p.name, p.kind, std::move (bytes)));
        out.back().preview = std::move (preview);
        return out;
    }
}

namespace ContentGenerator
{
    // Result order comes from the catalogue and not from which thread finishes first.
    std::vector<GeneratedEntry> generate (int threads, bool withPreviews)
    {
        std::vector<Job> jobs;
        const auto& sheets = ContentCatalogue::sheets();
        const auto styles = ContentCatalogue::brushStyleSheets();
        for (size_t i = 0; i < sheets.size(); ++i)
        {
            // Style numbers count from 1 in the order of the style list, so the sheet at position
            // 0 there becomes style 1.
            int styleNumber = 0;
            for (size_t s = 0; s < styles.size(); ++s)
                if (styles[s] == (int) i)
                    styleNumber = (int) s + 1;
            // The index and style number are captured by value since they change with the loop.
            // The sheet list is captured by reference and must stay in place until the workers are
            // joined.
            jobs.push_back ([&sheets, i, styleNumber, withPreviews] { return drawSheetEntries (sheets[i], styleNumber, withPreviews); });
        }
        for (const auto& p : ContentCatalogue::pictures())
            jobs.push_back ([&p, withPreviews] { return drawPictureEntry (p, withPreviews); });

        // One slot per job, sized before any thread starts. Each job writes only its own slot, so
        // the slots need no lock.
        std::vector<std::vector<GeneratedEntry>> results (jobs.size());
        std::atomic<size_t> next { 0 };
        auto work = [&]
        {
            // The atomic add hands each index to exactly one thread. With 3 jobs, indices 0 to 2
            // are run and any later number ends that thread's loop.
            for (size_t j; (j = next.fetch_add (1)) < jobs.size();)
                results[j] = jobs[j]();
        };
        std::vector<std::thread> workers;
        // Counting starts at 1 because the calling thread works too: 4 threads means 3 workers
        // plus the caller, and 0 or less leaves just the caller.
        for (int t = 1; t < std::max (1, threads); ++t)
            workers.emplace_back (work);
        work();
        for (auto& w : workers)
            w.join();

        // Put everything in catalogue order; every listed entry must be there.
        std::map<std::pair<juce::String, juce::String>, GeneratedEntry*> byName;
        // The map points into the results, so these vectors must not grow or shrink until the
        // entries have been moved out. When two entries share group and stored name, the later one
        // wins.
        for (auto& r : results)
            for (auto& e : r)
            {
                if (e.bytes.isEmpty())
                    return {};
                byName[{ e.group, e.storedName }] = &e;
            }
        std::vector<GeneratedEntry> ordered;
        // The catalogue decides both order and content: a listed entry that was not drawn fails
        // the run, and a drawn entry that is not listed is dropped.
        for (const auto& c : ContentCatalogue::entries())
        {
            const auto it = byName.find ({ c.group, c.storedName });
            if (it == byName.end())
                return {};
            ordered.push_back (std::move (*it->second));
        }
        return ordered;
    }

    // Stops at the first refusal; entries accepted before it remain in the writer.
    bool addToWriter (const std::vector<GeneratedEntry>& entries, ContentBundleWriter& writer)
    {
        for (const auto& e : entries)
            if (! writer.addEntry (e.group, e.storedName, e.bytes))
                return false;
        return true;
    }

    bool writeBundle (const juce::File& bundle, int threads, std::vector<GeneratedEntry>* keptEntries)
    {
        // Previews cost extra work, so they are made only when the caller wants the entries back.
        auto entries = generate (threads, keptEntries != nullptr);
        if (entries.empty())
            return false;
        ContentBundleWriter writer;
        if (! addToWriter (entries, writer) || ! writer.writeToFile (bundle, true))
            return false;
        // Reached only after the file is written, so a failed run leaves the caller's vector as it
        // was.
        if (keptEntries != nullptr)
            *keptEntries = std::move (entries);
        return true;
    }

    juce::Image contactSheet (const std::vector<GeneratedEntry>& entries, int tileSize, int maxColumns)
    {
        std::vector<const GeneratedEntry*> shown;
        for (const auto& e : entries)
            if (e.preview.width > 0)
                shown.push_back (&e);
        // No more columns than pictures, and at least one, so an empty list still gives a valid
        // blank sheet.
        const int columns = juce::jlimit (1, std::max (1, maxColumns), (int) shown.size()), label = 28;
        // Rounds up: 23 pictures in 10 columns give (23 + 9) / 10 = 3 rows.
        const int rows = std::max (1, ((int) shown.size() + columns - 1) / columns);
        juce::Image sheet (juce::Image::RGB, columns * tileSize, rows * (tileSize + label), true, juce::SoftwareImageType());
        juce::Graphics g (sheet);
        g.fillAll (juce::Colour (48, 48, 52));

        for (size_t i = 0; i < shown.size(); ++i)
        {
            const auto& e = *shown[i];
            // Fills row by row. With 10 columns, picture 12 sits in column 2 of row 1, and each
            // row is a tile plus its label strip high.
            const int x = (int) (i % columns) * tileSize, y = (int) (i / columns) * (tileSize + label);
            const juce::Rectangle<int> box (x + 4, y + 4, tileSize - 8, tileSize - 8);

            juce::Image picture (juce::Image::ARGB, e.preview.width, e.preview.height, true, juce::SoftwareImageType());
            {
                // The inner scope ends the pixel access before the picture is drawn. Setting a
                // Colour lets JUCE do the alpha premultiplying that its ARGB images use.
                juce::Image::BitmapData bits (picture, juce::Image::BitmapData::writeOnly);
                for (int py = 0; py < e.preview.height; ++py)
                    for (int px = 0; px < e.preview.width; ++px)
                    {
                        const auto* s = e.preview.pixel (px, py);
                        bits.setPixelColour (px, py, juce::Colour (s[0], s[1], s[2], s[3]));
                    }
            }
            // Fits the picture into the box with its proportions kept, enlarging small ones: 512
            // by 256 in a 152 pixel box becomes 152 by 76.
            const auto placed = juce::RectanglePlacement (juce::RectanglePlacement::centred)
                                    .appliedTo (picture.getBounds().toFloat(), box.toFloat()).toNearestInt();
            g.saveState();
            g.reduceClipRegion (placed);
            g.fillCheckerBoard (placed.toFloat(), 16.0f, 16.0f, juce::Colour (92, 84, 78), juce::Colour (78, 70, 66));
            // Lifts the clip again, since the label below lies outside the picture area.
            g.restoreState();
            g.drawImage (picture, placed.toFloat());

            g.setColour (juce::Colours::white);
            g.setFont (11.0f);
            g.drawFittedText (e.group + "\n" + ContentBundleFormat::getShortName (e.storedName),
                              x + 2, y + tileSize - 2, tileSize - 4, label, juce::Justification::centredTop, 2);
        }
        return sheet;
    }
}
