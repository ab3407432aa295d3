#pragma once

#include "ViewModels/SettingsWindow/AccountTabContent.h"

#include <QObject>

#include <stdexcept>

namespace qm {

class APIService;
class AppState;
struct UserDataExport;

// The account tab: follows the signed-in user, exports the user's data to a
// file the user chose, signs out, and deletes the account. The export and
// the deletion go on to their end when the tab is gone; only their progress
// and failure belong to the tab.
class AccountTabModel : public QObject
{
    Q_OBJECT
public:
    struct Deps
    {
        AppState &state;
        APIService &api;
        TextLookup text;
    };

    // A written export that did not reach the disk.
    class ExportWriteError : public std::runtime_error
    {
    public:
        using std::runtime_error::runtime_error;
    };

    explicit AccountTabModel(Deps deps, QObject *parent = nullptr);

    const AccountTabContent &content() const { return m_content; }

    // Fetches the export and writes it to path (only there, private to the
    // user). One export at a time.
    void exportTo(const QString &path);
    // Signs out at once; nothing is sent. The tab may be retired meanwhile:
    // nothing touches the model after the store's call.
    void signOut();
    // Deletes the account (the store signs out after a success). One at a time.
    void deleteAccount();

    // The export's bytes: compact JSON in the records' own coding, times as
    // seconds since 2001.
    static QByteArray exportBytes(const UserDataExport &data);

signals:
    void contentChanged();

private:
    void publish();

    Deps m_deps;
    AccountTabContent::Input m_input;
    AccountTabContent m_content;
};

} // namespace qm
