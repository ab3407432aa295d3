#pragma once

namespace qm {

// Why the websites of the list are not blocked on this computer while the
// hosts watch cannot put its section in place; none while it is in place or
// nothing is asked for. The screens say it, each in its own words.
enum class HostsProblem {
    none,
    // A person was asked for the administrator's password and did not give
    // it (dismissed the prompt, did not authenticate, or left it unanswered).
    passwordNotGiven,
    // The password prompt could not be shown (no authentication agent, no
    // polkit authority): nobody was asked.
    promptNotShown,
    // The helper ran but could not change the file (a read-only or full file
    // system, an immutable file, an I/O error, a busy lock).
    writeFailed,
};

} // namespace qm
