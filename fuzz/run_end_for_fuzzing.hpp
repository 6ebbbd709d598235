// The converter's run settings for the fuzz targets, with an orderly exit that
// unwinds to the target instead of ending the process, so that every early end
// (not an OASYS document, a definition file too short) is an ordinary outcome.
#pragma once

struct RunEnded {
    int status = 0;
};

// Closes every stream of the run that is open, as the orderly exit does.
void close_run_streams();
