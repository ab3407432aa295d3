#pragma once

namespace qm {

// The kinds of block screen. The monitor produces App, Sleep and Budget for
// applications and Website for browser tabs; Family is only ever shown.
enum class MacBlockVariant {
    App,
    Website,
    Sleep,
    Family,
    Budget,
};

} // namespace qm
