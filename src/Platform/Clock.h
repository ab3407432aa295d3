#pragma once

#include <QDateTime>

namespace qm {

// Code that reads the time takes a Clock so that tests can move time.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;

    // The wall clock.
    static Clock &system();
};

} // namespace qm
