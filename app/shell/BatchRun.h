#pragma once

class GenericAppComponent;

/** The batch run from the command line: opens the main component's batch source,
    paints it with the current settings and saves it under the batch destination
    (or its first free " (n)" name). The outcome goes to the component's
    batchExitCode; messages go to stderr, the written path to stdout; nothing waits
    for a person. */
class BatchRun
{
public:
    explicit BatchRun (GenericAppComponent& ownerToUse) : owner (ownerToUse) {}

    /** Checks the paths, opens the photo, checks the painting stack and saves. */
    void run();

    /** Runs through the component (GenericAppComponent::reloadImageAndApply), puts
        the written path on stdout, then quits the application with the batch exit
        code. A signal that ends the process before the path is out removes the
        painting (see ProcessTermination); after that, none ends it. */
    void runAndQuit();

private:
    GenericAppComponent& owner;
};
