#pragma once

namespace qm {

// The application type: sets up the process and runs the event loop.
class QuillmoorApp
{
public:
    static int run(int argc, char **argv);
};

} // namespace qm
