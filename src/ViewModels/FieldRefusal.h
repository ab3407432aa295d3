#pragma once

#include <QStringView>

#include <exception>

namespace qm {

// Whether failure is the backend refusing a request for one of its fields:
// a 400 or 422 whose message names that field first ("title must be at most
// 200 characters"). A screen then says why beside that field, in the user's
// language, instead of the backend's words over the whole form.
bool isFieldRefusal(const std::exception_ptr &failure, QStringView field);

} // namespace qm
