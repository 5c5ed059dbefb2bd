/*
 * Plays the host's side of the filter interface in memory. A test sets the plug-in's entry point
 * and calls run, which sends the selectors with one shared record. The plug-in sets the rectangles
 * and planes it wants in that record and calls advanceState, which copies the document into padded
 * buffers. Clearing the output pointer and calling it again copies the output buffer back into the
 * document. The callbacks carry no context and find their host through a static pointer, so one
 * FakeHost may be in use at a time.
 */
#pragma once

// A host for the plug-in's tests: a document with its buffers, the handle and
// descriptor procedures, and temporary profile and program folders. Tests load the
// plug-in with dlopen and drive its selectors through FakeHost.

#include "platform/host/ExchangeFiles.h"
#include "platform/host/HostFilterInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace fakehost
{
    // Fills the output buffer before the pixels are laid in, so it remains in the row padding and
    // in the 64 bytes after the last row.
    constexpr uint8_t kGuard = 0xA5;
    constexpr size_t kGuardBytes = 64;
    // What advanceState answers when more planes are asked for than deliverablePlanes allows.
    constexpr int16_t kHostRefusal = -30001;

    // A file that cannot be opened gives an empty string, the same as an empty file.
    inline std::string readText (const std::string& path)
    {
        std::ifstream in (path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    /** A temporary profile and program folder. */
    class Folders
    {
    public:
        /** The program given (a path) stands in the program folder as "VelmoriaStudio". */
        explicit Folders (const char* programPath)
        {
            char tmpl[] = "/tmp/velmoria-host-XXXXXX";
            root = mkdtemp (tmpl);
            profile = root + "/profile";
            program = root + "/program";
            mkdir (profile.c_str(), 0700);
            mkdir (program.c_str(), 0700);
            // A relative link target is resolved from the program folder and not from the working
            // directory, so the path given should be absolute.
            symlink (programPath, (program + "/VelmoriaStudio").c_str());
            // The environment belongs to the whole process: the folders must exist before the
            // plug-in looks these up, and a second Folders alive at once would redirect the first.
            setenv ("VELMORIA_PROFILE_DIR", profile.c_str(), 1);
            setenv ("VELMORIA_PROGRAM_DIR", program.c_str(), 1);
        }
        ~Folders()
        {
            unsetenv ("VELMORIA_PROFILE_DIR");
            unsetenv ("VELMORIA_PROGRAM_DIR");
            // Not set by this class; a test that sets it need not clear it, and it does not carry
            // over into the next test.
            unsetenv ("VELMORIA_STUB_SCENARIO");
            // Takes the error in place of an exception, which must not leave a destructor.
            std::error_code ignored;
            std::filesystem::remove_all (root, ignored);
        }
        std::string inProfile (const char* name) const { return profile + "/" + name; }

        std::string root, profile, program;
    };

    struct Handle
    {
        std::vector<uint8_t> bytes;
    };

    /** The host: a document, the buffers it delivers, the handle and descriptor procedures. */
    class FakeHost
    {
    public:
        // Set by the constructor and cleared by the destructor. The static procedures dereference
        // it unchecked, so the plug-in may call them only while a host exists.
        static FakeHost* current;

        FakeHost (int16_t mode, int planes, int width, int height)
            : mode (mode), planes (planes), width (width), height (height)
        {
            current = this;
            sample = mode >= 10 ? 2 : 1;
            document.resize ((size_t) (width * height * planes * sample));
            for (size_t i = 0; i < document.size(); ++i)
                document[i] = (uint8_t) (i * 7 + 3);
            // Samples are stored low byte first, so the odd offsets hold the high bytes; clearing
            // their top bit caps a sample at 0x7fff.
            if (sample == 2)
                for (size_t i = 1; i < document.size(); i += 2)
                    document[i] &= 0x7f;   // samples stay within 0 .. 32767

            // Fields not set below are zero or null. The empty inRect and outRect matter to run: a
            // plug-in that asks for nothing in start gets no continue.
            std::memset (&record, 0, sizeof record);
            record.imageSize = { (int16_t) height, (int16_t) width };
            record.planes = (int16_t) planes;
            record.filterRect = { 0, 0, (int16_t) height, (int16_t) width };
            record.imageMode = mode;
            record.abortProc = &abortProc;
            record.progressProc = &progressProc;
            record.displayPixels = &displayPixels;
            record.advanceState = &advanceState;
            record.handleProcs = &handleProcs;
            record.descriptorParameters = &descriptorParameters;
            descriptorParameters.readDescriptorProcs = &readProcs;
            descriptorParameters.writeDescriptorProcs = &writeProcs;
        }
        // Handles the plug-in has not disposed of are still listed and are freed here; a test can
        // look at liveHandles before this to find them.
        ~FakeHost()
        {
            current = nullptr;
            for (Handle* h : liveHandles)
                delete h;
        }

        // To be called before run. The rectangle excludes its bottom and right edges. Values vary
        // with the position, such as 105 at x 3, y 2, so a mask cut out at the wrong place is
        // noticed; outside the rectangle it is 0.
        void select (int16_t top, int16_t left, int16_t bottom, int16_t right)
        {
            record.haveMask = 1;
            record.filterRect = { top, left, bottom, right };
            selection.assign ((size_t) width * height, 0);
            for (int y = top; y < bottom; ++y)
                for (int x = left; x < right; ++x)
                    selection[(size_t) (y * width + x)] = (uint8_t) (100 + x + y);
        }

        int64_t rowContent (int n) const { return (int64_t) width * n * sample; }

        /** What a finished stub "apply" turns the original document into. */
        std::vector<uint8_t> inverted (int deliveredPlanes) const
        {
            // Once run has begun, original holds the pixels from before the filter, so the
            // expected result can be worked out after the document has changed. Planes from
            // deliveredPlanes on keep their values, and the selection plays no part.
            std::vector<uint8_t> d = original.empty() ? document : original;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    for (int p = 0; p < deliveredPlanes; ++p)
                    {
                        uint8_t* s = &d[(size_t) (((y * width + x) * planes + p) * sample)];
                        if (sample == 1)
                            s[0] = (uint8_t) (255 - s[0]);
                        else
                        {
                            // Sixteen-bit white is 32768, not 65535. The first sample, bytes 3 and
                            // 10, is 2563 and becomes 30205, stored as fd 75 in hexadecimal.
                            const int v = 32768 - (s[0] | (s[1] << 8));
                            s[0] = (uint8_t) v;
                            s[1] = (uint8_t) (v >> 8);
                        }
                    }
            return d;
        }

        // Looks at the bytes after the last row, not at the padding within rows. Before the first
        // delivery there is no buffer and the answer is true.
        bool guardsIntact() const
        {
            if (outBuffer.size() < kGuardBytes)
                return true;
            for (size_t i = outBuffer.size() - kGuardBytes; i < outBuffer.size(); ++i)
                if (outBuffer[i] != kGuard)
                    return false;
            return true;
        }

        int16_t call (int16_t selector)
        {
            // Neither success nor a code used here, so a plug-in that leaves the result unwritten
            // is not taken to have succeeded.
            int16_t result = 12345;
            entry (selector, &record, &data, &result);
            return result;
        }

        /** A whole run as a host makes it: prepare, start, continue until done, finish. */
        int16_t run()
        {
            EXPECT_EQ (call (kFilterSelectorPrepare), 0);
            original = document;
            int16_t result = call (kFilterSelectorStart);
            startResult = result;
            int continues = 0;
            // The plug-in asks for another continue by leaving a rectangle non-empty. The limit of
            // four keeps one that never empties them from hanging the test.
            while (result == 0 && (record.inRect.bottom > record.inRect.top || record.outRect.bottom > record.outRect.top)
                   && continues < 4)
            {
                result = call (kFilterSelectorContinue);
                ++continues;
            }
            // Sent even after start or continue has failed, so the plug-in can release what it
            // holds. The value returned is still that of the last start or continue.
            const int16_t finish = call (kFilterSelectorFinish);
            EXPECT_EQ (finish, 0);
            return result;
        }

        HostPluginMainProc entry = nullptr;
        int16_t mode;
        int planes, width, height, sample;
        std::vector<uint8_t> document, original, selection;
        HostFilterRecord record;
        intptr_t data = 0;
        int16_t startResult = 0;

        // Host behaviour.
        int deliverablePlanes = 99;
        // Negative never aborts. With 2, the first two polls answer no and the third and later
        // ones yes; with 0 the first poll already aborts.
        int abortAfterPolls = -1;
        int polls = 0;
        int commits = 0;
        // The parameters handed to the plug-in, by key; recorded below takes what the plug-in
        // writes, so the two can be compared.
        std::map<uint32_t, std::string> descriptor;
        std::map<uint32_t, std::string> recorded;
        int32_t playInfo = 0;

        std::vector<uint8_t> inBuffer, outBuffer, maskBuffer;
        int32_t inRowBytes = 0, outRowBytes = 0;
        std::vector<Handle*> liveHandles;

    private:
        // Lays the requested rows and planes into fresh buffers. Rows and planes are counted from
        // the document's first and rows span its full width, so requests are expected to start at
        // row 0 and plane 0. Pointers from an earlier delivery are no longer valid afterwards.
        void deliver()
        {
            const HostRect& in = record.inRect;
            const int n = record.inHiPlane - record.inLoPlane + 1;
            // The two paddings differ so that using one buffer's row length for the other goes
            // wrong visibly: width 5 with 3 one-byte planes gives rows of 18 and 20 bytes.
            inRowBytes = (int32_t) rowContent (n) + 3;
            outRowBytes = (int32_t) rowContent (n) + 5;
            const int rows = in.bottom - in.top;
            inBuffer.assign ((size_t) inRowBytes * rows, 0xEE);
            outBuffer.assign ((size_t) outRowBytes * rows + kGuardBytes, kGuard);
            for (int y = 0; y < rows; ++y)
                for (int x = 0; x < width; ++x)
                    for (int p = 0; p < n; ++p)
                        for (int b = 0; b < sample; ++b)
                        {
                            const uint8_t v = document[(size_t) (((y * width + x) * planes + p) * sample + b)];
                            inBuffer[(size_t) (y * inRowBytes + (x * n + p) * sample + b)] = v;
                            // The output starts as a copy of the input, so pixels the plug-in
                            // leaves alone are committed unchanged.
                            outBuffer[(size_t) (y * outRowBytes + (x * n + p) * sample + b)] = v;
                        }
            record.inData = inBuffer.data();
            record.inRowBytes = inRowBytes;
            record.outData = outBuffer.data();
            record.outRowBytes = outRowBytes;
            if (record.haveMask)
            {
                const HostRect& m = record.maskRect;
                // Two bytes of padding, so the mask cannot be read as one unbroken run. The
                // selection must have been made by select, and maskRect must lie within the
                // document.
                record.maskRowBytes = (m.right - m.left) + 2;
                maskBuffer.assign ((size_t) record.maskRowBytes * (m.bottom - m.top), 0);
                for (int y = m.top; y < m.bottom; ++y)
                    for (int x = m.left; x < m.right; ++x)
                        maskBuffer[(size_t) ((y - m.top) * record.maskRowBytes + (x - m.left))] = selection[(size_t) (y * width + x)];
                record.maskData = maskBuffer.data();
            }
            deliveredOut = true;
        }

        // Copies the output rows back, leaving planes beyond the requested ones untouched. The
        // buffer was sized from inRect, so outRect must not have more rows than were delivered.
        void commit()
        {
            const int n = record.outHiPlane - record.outLoPlane + 1;
            for (int y = 0; y < record.outRect.bottom - record.outRect.top; ++y)
                for (int x = 0; x < width; ++x)
                    for (int p = 0; p < n; ++p)
                        for (int b = 0; b < sample; ++b)
                            document[(size_t) (((y * width + x) * planes + p) * sample + b)]
                                = outBuffer[(size_t) (y * outRowBytes + (x * n + p) * sample + b)];
            ++commits;
        }

        static int16_t advanceState()
        {
            FakeHost& h = *current;
            HostFilterRecord& r = h.record;
            // The plug-in clears the buffer pointers to hand the output back.
            if (h.deliveredOut && r.outData == nullptr && r.outRect.bottom > r.outRect.top && h.lastWasDelivery)
            {
                h.commit();
                h.lastWasDelivery = false;
                return 0;
            }
            if (r.inRect.bottom <= r.inRect.top)
                return 0;
            // Refused before any buffer or flag changes, so the plug-in can ask again with fewer
            // planes: with a limit of 3, planes 0 to 3 are refused and 0 to 2 delivered.
            if (r.inHiPlane - r.inLoPlane + 1 > h.deliverablePlanes)
                return kHostRefusal;
            h.deliver();
            h.lastWasDelivery = true;
            return 0;
        }
        static uint8_t abortProc()
        {
            FakeHost& h = *current;
            ++h.polls;
            return h.abortAfterPolls >= 0 && h.polls > h.abortAfterPolls;
        }
        static void progressProc (int32_t, int32_t) {}
        static int16_t displayPixels (const void*, const HostRect*, int32_t, int32_t, void*) { return 0; }

        static HostHandle newHandle (int32_t size)
        {
            auto* h = new Handle { std::vector<uint8_t> ((size_t) size) };
            current->liveHandles.push_back (h);
            return reinterpret_cast<HostHandle> (h);
        }
        static void disposeHandle (HostHandle handle)
        {
            auto& live = current->liveHandles;
            auto* h = reinterpret_cast<Handle*> (handle);
            // Taken off the list before deletion; otherwise the host's destructor would free it a
            // second time.
            live.erase (std::remove (live.begin(), live.end(), h), live.end());
            delete h;
        }
        static int32_t getSize (HostHandle h) { return (int32_t) reinterpret_cast<Handle*> (h)->bytes.size(); }
        static void* lockHandle (HostHandle h) { return reinterpret_cast<Handle*> (h)->bytes.data(); }
        static void unlockHandle (HostHandle) {}

        // Walks the descriptor in ascending key order. The iterator has already moved on when
        // getText is called, so the key last handed out is kept here.
        struct Reader { std::map<uint32_t, std::string>::const_iterator at, end; uint32_t key = 0; };
        static HostDescriptorReader openReader (HostDescriptor)
        {
            auto* r = new Reader { current->descriptor.begin(), current->descriptor.end() };
            return reinterpret_cast<HostDescriptorReader> (r);
        }
        static uint8_t getKey (HostDescriptorReader reader, uint32_t* key)
        {
            auto* r = reinterpret_cast<Reader*> (reader);
            if (r->at == r->end)
                return 0;
            *key = r->key = r->at->first;
            ++r->at;
            return 1;
        }
        static int16_t getText (HostDescriptorReader reader, HostHandle* text)
        {
            auto* r = reinterpret_cast<Reader*> (reader);
            // A successful getKey must come first, as at() throws for a key that is not in the
            // map.
            const std::string& value = current->descriptor.at (r->key);
            *text = newHandle ((int32_t) value.size());
            // The handle has exactly the text's length, with no terminating zero, and is the
            // plug-in's to dispose of.
            std::memcpy (reinterpret_cast<Handle*> (*text)->bytes.data(), value.data(), value.size());
            return 0;
        }
        static int16_t closeReader (HostDescriptorReader reader)
        {
            delete reinterpret_cast<Reader*> (reader);
            return 0;
        }
        // Writing needs no state of its own, so the host's address merely serves as a non-null
        // writer.
        static HostDescriptorWriter openWriter() { return reinterpret_cast<HostDescriptorWriter> (current); }
        static int16_t putText (HostDescriptorWriter, uint32_t key, HostHandle text)
        {
            // The bytes are copied and the handle stays with the plug-in; a key written twice
            // keeps its later text.
            const auto& bytes = reinterpret_cast<Handle*> (text)->bytes;
            current->recorded[key] = std::string (bytes.begin(), bytes.end());
            return 0;
        }
        static int16_t closeWriter (HostDescriptorWriter, HostDescriptor*) { return 0; }

        bool deliveredOut = false, lastWasDelivery = false;
        // The procedures are matched to the structure's fields by position, so their order must
        // follow its declaration.
        HostHandleProcs handleProcs { &newHandle, &disposeHandle, &getSize, &lockHandle, &unlockHandle };
        HostReadDescriptorProcs readProcs { &openReader, &getKey, &getText, &closeReader };
        HostWriteDescriptorProcs writeProcs { &openWriter, &putText, &closeWriter };
        HostDescriptorParameters descriptorParameters { nullptr, nullptr, nullptr, 0 };
    };

    // Inline, so that several test sources can include this header and still share one pointer.
    inline FakeHost* FakeHost::current = nullptr;
}
