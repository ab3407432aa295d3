#pragma once

#include "Platform/DataPaths.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace qm {

// The token store: one small file per key in the private folder "secure" of
// the application's data folder. A file holds the value's UTF-8 bytes, each
// combined with a one-byte constant, so the plain token is never on disk.
// A save that fails (a full disk) says so; the file then keeps what it held.
// A save while room is reserved writes into that room.
class KeychainService
{
public:
    // Under the given data folders, with the given constant (never zero).
    explicit KeychainService(DataPaths paths, unsigned char scrambleByte = defaultScrambleByte());

    static KeychainService &shared();
    static unsigned char defaultScrambleByte();

    // False when the file could not be written.
    bool save(const QString &key, const QString &value);
    // None when the file is missing or unreadable, or its bytes are no UTF-8.
    std::optional<QString> load(const QString &key);
    // Removes the key's file; a missing file is fine.
    void remove(const QString &key);

    // Room on the disk for saves to come, taken before what they will store
    // exists (a renewal spends the old refresh token): files of a key's
    // largest size, as many as cover `bytes`, written out and synced in the
    // folder. A save takes one and renames it into place, so a disk filled
    // meanwhile by anyone else cannot take the room. False when there is no
    // room for them all. releaseSpace() gives back what no save took.
    [[nodiscard]] bool reserveSpace(qint64 bytes);
    void releaseSpace();

    // The folder, created 0700 on first use; empty when it cannot be made.
    QString storageDir();
    // The key percent-encoded with only letters and digits kept:
    // "qm_access_token" -> "qm%5Faccess%5Ftoken".
    static QString fileName(const QString &key);

    static constexpr const char *kAccessTokenKey = "qm_access_token";
    static constexpr const char *kRefreshTokenKey = "qm_refresh_token";
    // Whose session the stored tokens are: the account the backend named
    // for it, bound to the refresh token it was named under.
    static constexpr const char *kSessionAccountKey = "qm_session_account";

private:
    QString filePath(const QString &key);
    void scramble(QByteArray &bytes) const;

    DataPaths m_paths;
    unsigned char m_scrambleByte;
    std::optional<QString> m_storageDir;
    // The room files reserveSpace() took that no save has used yet.
    QStringList m_rooms;
};

} // namespace qm
