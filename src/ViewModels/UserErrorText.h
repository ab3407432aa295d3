#pragma once

#include "Services/TextLookup.h"

#include <QString>

#include <exception>
#include <optional>

namespace qm {

// How a screen tells the user that what they asked for failed: the generic
// sentence in the screen's language, a blank, then what the failure says of
// itself (the backend client's own text, such as "Session expired", or the
// server's message). A failed connection is said in the screen's language. A server message the texts know (a sharing
// code refused) is said in the screen's language; one they do not know is left out where the screen is in another
// language than the backend's, so that no line is half in one language and half in another. Models keep the error;
// their content's make turns it into this text with the lookup the screen was made with.
QString userErrorText(const std::exception_ptr &error, const TextLookup &t);

// A failed connection (the client's `transport` failure) in the screen's
// language; none for any other failure.
std::optional<QString> connectionFailureText(const std::exception_ptr &error, const TextLookup &t);

} // namespace qm
