/*
 * Codes the link-code reply, which holds only the new sharing connection; an error inside it is
 * reported under a path starting "connection.".
 */
#include "Models/LinkCodeResponse.h"

namespace qm {

using namespace Qt::Literals::StringLiterals;

LinkCodeResponse LinkCodeResponse::decode(const JsonReader &r)
{
    return LinkCodeResponse{
        .connection = r.required<SharingConnection>("connection"_L1),
    };
}

void LinkCodeResponse::encode(JsonWriter &w) const
{
    w.required("connection"_L1, connection);
}

} // namespace qm
