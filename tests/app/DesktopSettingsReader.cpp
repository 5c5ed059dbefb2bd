/*
 * Reads the desktop theme's name from the X server: it opens its own connection, finds the owner
 * of the settings selection, copies that owner's property and lets themeIn walk the bytes. The
 * walk shares one cursor and one failure flag between two small readers; a read past the end sets
 * the flag, and the loop stops before the next setting.
 */
#include "DesktopSettingsReader.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdint>
#include <vector>

namespace
{
    /** The settings in the property's bytes (byte order, serial, count, then each
        setting: type, name, serial, value), the theme's string among them. */
    std::optional<std::string> themeIn (const std::vector<unsigned char>& bytes)
    {
        size_t at = 0;
        bool failed = false;
        const bool msbFirst = ! bytes.empty() && bytes[0] == MSBFirst;
        const auto take = [&] (size_t size) -> uint32_t
        {
            if (at + size > bytes.size())
            {
                failed = true;
                return 0;
            }
            uint32_t value = 0;
            // Bytes 2C 01 00 00 read as 300 with the low byte first, 00 00 01 2C as 300 with the
            // high byte first.
            for (size_t i = 0; i < size; ++i)
                value |= (uint32_t) bytes[at + i] << (8 * (msbFirst ? size - 1 - i : i));
            at += size;
            return value;
        };
        const auto text = [&] (size_t size) -> std::string
        {
            // Strings are padded to four bytes: a 13-byte name moves the cursor by 16.
            const size_t padded = (size + 3) & ~(size_t) 3;
            if (at + padded > bytes.size())
            {
                failed = true;
                return {};
            }
            std::string result (bytes.begin() + (long) at, bytes.begin() + (long) (at + size));
            at += padded;
            return result;
        };
        take (4);   // byte order and padding
        take (4);   // serial
        const uint32_t count = take (4);
        for (uint32_t i = 0; i < count && ! failed; ++i)
        {
            // Past the end the type falls back to 0, and the take that follows raises the flag.
            const uint32_t type = bytes.size() > at ? bytes[at] : 0;
            at += 2;
            const std::string name = text (take (2));
            take (4);   // the serial it last changed at
            if (type == 0)
                take (4);
            else if (type == 1)
            {
                const std::string value = text (take (4));
                if (! failed && name == "Net/ThemeName")
                    return value;
            }
            else
                take (8);
        }
        return std::nullopt;
    }
}

std::optional<std::string> desktopThemeOnDisplay()
{
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return std::nullopt;
    std::optional<std::string> theme;
    const Atom settings = XInternAtom (display, "_XSETTINGS_SETTINGS", False);
    const Window owner = XGetSelectionOwner (display, XInternAtom (display, "_XSETTINGS_S0", False));
    Atom type = None;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    // The length counts 32-bit units, so up to 262144 bytes are asked for.
    if (owner != None
        && XGetWindowProperty (display, owner, settings, 0, 1 << 16, False, settings, &type, &format, &items, &left, &data) == Success
        && data != nullptr)
    {
        // Format 8 means one byte per item, which is what makes data + items the end of the
        // property.
        if (type == settings && format == 8)
            theme = themeIn (std::vector<unsigned char> (data, data + items));
        XFree (data);
    }
    XCloseDisplay (display);
    return theme;
}
