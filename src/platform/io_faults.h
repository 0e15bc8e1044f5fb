// SPDX-License-Identifier: GPL-3.0-or-later
// Failures of the file calls on demand, for tests: the Nth open, read, write,
// sync or rename made through platform/file_io.h from now on fails with a
// chosen errno (ENOSPC, EFBIG, EIO), or a write takes only some of its bytes,
// as storage libraries test every I/O error path: a test counts a
// scenario's calls once, then fails each of them in turn.
//
// Nothing is armed unless a test arms it. Calls from any thread count (the
// spool and the archive write from threads of their own).
#pragma once

#include <cstddef>

enum class io_call { open, read, write, sync, rename };

struct io_fault {
    io_call call = io_call::write;
    unsigned nth = 1;  // the first matching call is 1
    int error = 0;     // the errno of the failure; 0 with short_bytes: a short write
    // A write that takes only this many bytes of what it is given (fewer
    // than given) before the error, as a disk that fills in the middle of a
    // write does: with an error, the call that follows fails with it.
    std::size_t short_bytes = 0;
    bool short_write = false;
    // Every later matching call fails too, as a disk that stays full does.
    bool persistent = false;
};

// Arms one fault, replacing any armed before, and starts counting afresh.
void arm_io_fault(const io_fault& fault);
// Disarms it; counting goes on.
void clear_io_faults();
// The matching calls since the last arm_io_fault or reset_io_counts.
unsigned io_call_count(io_call call);
void reset_io_counts();
// True once the armed fault has failed a call.
bool io_fault_fired();

// Used by file_io: the outcome the next `call` is to have. 0 to make the
// call; an errno to fail it. For a write, `size` may come back smaller: the
// bytes to write before returning (a short write).
int next_io_outcome(io_call call, std::size_t& size);
