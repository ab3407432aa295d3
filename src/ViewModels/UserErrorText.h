#pragma once

#include <QString>

#include <exception>

namespace qm {

// How a screen tells the user that what they asked for failed: the generic
// sentence, a blank, then what the failure says of itself (the backend
// client's own text, such as "Session expired" or the server's message).
// Models keep the error; the view turns it into this text when it draws.
QString userErrorText(const std::exception_ptr &error);

} // namespace qm
