#pragma once

namespace qm {

// Where one protection step stands on this computer, as a permission row
// shows it.
enum class PermissionStatus { notSet, loading, granted, denied };

} // namespace qm
