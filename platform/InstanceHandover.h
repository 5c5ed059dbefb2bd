#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

/** Hands the command line of a second start of the program to the copy that
    already runs; the framework's own hand-over sends nothing on this system.

    The running copy listens on a local socket whose name belongs to this user and
    to the application-data folder (so copies with private folders, as tests and
    scripts start them, never meet the user's own). Only processes of the same
    user are heard; a message is text of at most kMaxMessageBytes. */
class InstanceHandover
{
public:
    /** Called on the message thread with each command line handed over. */
    using Receiver = std::function<void (const juce::String& commandLine)>;

    /** The longest command line taken. */
    static constexpr int kMaxMessageBytes = 64 * 1024;

    InstanceHandover() = default;
    /** Stops listening and joins the listening thread. */
    ~InstanceHandover();

    /** Starts listening for later starts; false when the socket can't be made
        (another copy listens already). */
    bool startListening (Receiver receiver);

    /** Stops listening; waits for the listening thread to end. */
    void stopListening();

    /** Sends the command line to the copy that listens; false when none does or
        the text could not be sent whole. */
    static bool handOver (const juce::String& commandLine);

    /** The socket's name (in the abstract namespace) for this user and the
        current application-data folder. */
    static std::string socketName();

private:
    void listen();

    Receiver receiver;
    int listener = -1, wakeRead = -1, wakeWrite = -1;
    std::thread thread;

    JUCE_DECLARE_NON_COPYABLE (InstanceHandover)
};
