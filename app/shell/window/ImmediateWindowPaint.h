#pragma once

namespace juce { class ComponentPeer; }

/** Paints a window's waiting repaints now, even right after an earlier paint.

    The framework sends a window's picture to the display server through shared
    memory and paints that window again only once the server has said it took
    the last picture: until its answer has been read, a paint asked for "now"
    silently waits for the window's next repaint turn. Where the program needs a
    picture on the screen at once (a finished render, a preset about to be
    applied), this asks the server for its answers first, reads them, and then
    paints. */
struct ImmediateWindowPaint
{
    /** Paints what waits to be painted in the peer's window. Message thread only. */
    static void paint (juce::ComponentPeer& peer);
};
