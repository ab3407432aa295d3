#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

namespace qm {

inline constexpr QFileDevice::Permissions kPrivateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
inline constexpr QFileDevice::Permissions kPrivateFolder
    = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// Creates the folder (and its parents) when missing. With a permission set,
// the folder itself gets exactly those permissions, also when it existed.
bool ensureFolder(const QString &path, QFileDevice::Permissions permissions = {});

// Writes the whole file or nothing: a temporary file beside it, then a
// rename. Private files get 0600 before any byte is written.
bool writeFileAtomically(const QString &path, const QByteArray &bytes,
                         QFileDevice::Permissions permissions = kPrivateFile);

} // namespace qm
