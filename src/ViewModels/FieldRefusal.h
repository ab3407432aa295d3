#pragma once

#include <QStringView>

#include <exception>

namespace qm {

// Whether failure is the backend refusing a field for its length: a 400 or
// 422 whose message names that field first and says how long it may be at
// most ("title must be at most 200 characters"). A screen then says why
// beside that field, in the user's language, instead of the backend's words
// over the whole form; any other refusal keeps the backend's words.
bool isLengthRefusal(const std::exception_ptr &failure, QStringView field);

} // namespace qm
