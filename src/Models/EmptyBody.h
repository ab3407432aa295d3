#pragma once

#include "Models/Json.h"

namespace qm {

// A body with nothing to say: the backend still expects a JSON object ({}).
struct EmptyBody
{
    void encode(JsonWriter &) const { }
};

} // namespace qm
