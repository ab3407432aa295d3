#pragma once

namespace qm {

// Hands the memory freed so far back to the system. The allocator keeps what
// was freed for the next allocations, so a burst that comes once (a window's
// widgets and images made and destroyed again) would otherwise stay in the
// program's resident memory for as long as it runs. Cheap enough for the
// moments after such a burst; never for a path that repeats.
void returnFreedMemory();

} // namespace qm
