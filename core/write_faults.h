#pragma once

#include <string_view>

// Write faults on demand, for tests only: these exist in the build of file_io.cpp that test
// programs link (the wendalux_write_faults object library), never in wendalux_core and so
// never in the shipped programs.

namespace wendalux {

// When set, the N-th low-level step of each atomic write (1-based: open, each write, flush and
// close, rename) fails with the given errno. 0 switches it off.
struct WriteFaultInjection {
    int failAtStep = 0;
    int errorNumber = 0;
    // The file system as FAT and exFAT are: link(2) fails with EPERM.
    bool noHardLinks = false;
    // A file system (or kernel) without renameat2's RENAME_NOREPLACE: it fails with EINVAL.
    bool noRenameWithoutReplacing = false;
};
void SetWriteFaultInjection(WriteFaultInjection fault);
// The number of low-level steps WriteFileAtomically takes for content.
int CountAtomicWriteSteps(std::string_view content);

}  // namespace wendalux
