#pragma once

// The worlds a benchmark program runs over, one of each size, made at first
// use and kept to the end of the program: every benchmark and repetition of
// a size runs over the same one, and making it stays out of their times.

#include <map>
#include <memory>

namespace qm::bench {

template <typename World>
World &worldOf(int size)
{
    static std::map<int, std::unique_ptr<World>> worlds;
    std::unique_ptr<World> &world = worlds[size];
    if (!world)
        world = std::make_unique<World>(size);
    return *world;
}

} // namespace qm::bench
