#pragma once

/* The worker threads that runRowBands hands its bands to: started once, on first
   use, and kept for the life of the process, so a band split costs a wake-up
   rather than starting and ending a thread per band (which costs more than many
   bands' own work).

   run() hands out the bands 0 .. bands - 2 to whichever thread is free, runs the
   last band itself, then takes any band not yet taken, and returns once every
   band has ended. A band's work may split its own rows again: the thread that
   asked always runs whatever no one else has taken, so nesting can't wait on a
   band that nobody runs. */
class RowBandPool
{
public:
    /** Runs band (context, b) for every b in 0 .. bands - 1 and returns when all
        have ended. False, with nothing run, when no worker thread could be
        started (the caller then runs the bands itself). An exception thrown by the
        calling thread's bands is passed on after the other bands have ended. */
    static bool run (int bands, void (*band) (void* context, int b), void* context);

    /** The worker threads started so far (they are started as bands need them). */
    static int workerCount();
};
