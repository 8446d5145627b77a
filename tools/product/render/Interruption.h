#pragma once

// How the command-line host ends when it is told to stop (Ctrl-C, a
// terminal closing, a `kill`): SIGINT, SIGTERM and SIGHUP are taken by a
// thread of their own, which removes every unfinished temporary file
// (AtomicFile::abandonAll) and then ends the process by the same signal, so
// that the shell reports the usual 128 + signal number (130 for Ctrl-C,
// 143 for SIGTERM) and a script running the program stops as well. The
// output file keeps what it had before. A signal the program was started
// with ignored (a background job of a script) stays ignored.

// Call once, early in main, before any other thread starts: the signals are
// blocked in the calling thread, and every thread started later inherits
// that, so that only the watching thread takes them.
void endCleanlyOnStopSignals();
