#pragma once

#include "Models/Json.h"
#include "Models/SharingConnection.h"

namespace qm {

// The backend's reply to linking by code.
struct LinkCodeResponse
{
    SharingConnection connection;

    static LinkCodeResponse decode(const JsonReader &reader);
    void encode(JsonWriter &writer) const;
};

} // namespace qm
