#include "Platform/AppEvents.h"

namespace qm {

AppEvents &AppEvents::shared()
{
    static AppEvents *events = new AppEvents;
    return *events;
}

} // namespace qm
