/*
 * Drives the account tab. m_input holds the in-flight flags, the last failure and the export path,
 * and every change goes through publish, which reads the signed-in user again, rebuilds m_content
 * and emits contentChanged. Exports and deletions run as launched tasks; their success and failure
 * callbacks clear the flag, record the outcome and publish. A store follower publishes again
 * whenever the current user changes.
 */
#include "ViewModels/SettingsWindow/AccountTabModel.h"

#include "Models/Json.h"
#include "Models/UserDataExport.h"
#include "Platform/Async.h"
#include "Platform/Files.h"
#include "Services/APIService.h"
#include "State/AppState.h"
#include "ViewModels/Shared/StoreFollower.h"

namespace qm {

using namespace Qt::Literals::StringLiterals;

namespace {

// Runs apart from the tab, so that a chosen export is written even when the
// tab goes before the backend answers.
QCoro::Task<> fetchAndWrite(APIService &api, QString path, QString writeFailure)
{
    auto reply = api.exportUserData();
    const UserDataExport data = co_await std::move(reply);
    if (!writeFileAtomically(path, AccountTabModel::exportBytes(data)))
        throw AccountTabModel::ExportWriteError(writeFailure.toStdString());
}

} // namespace

AccountTabModel::AccountTabModel(Deps deps, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(deps))
{
    new StoreFollower(
        m_deps.state, {&AppState::currentUserChanged}, [this] { publish(); }, this);
    // Fills the content before any signal, so the view has something to show at once.
    publish();
}

QByteArray AccountTabModel::exportBytes(const UserDataExport &data)
{
    return encodeJsonBytes(data, DateCoding::Reference);
}

void AccountTabModel::exportTo(const QString &path)
{
    // A call while an export runs, or one with an empty path, is ignored.
    if (m_input.isExporting || path.isEmpty())
        return;
    m_input.isExporting = true;
    // Clearing the old failure and notice before publishing makes them vanish as soon as the new
    // export starts.
    m_input.error = nullptr;
    m_input.exportedTo.reset();
    publish();
    // The failure text is looked up before launch and passed by value, so the coroutine needs
    // nothing from the tab while it writes.
    launch(
        this, fetchAndWrite(m_deps.api, path, m_deps.text(u"account.exportWriteFailed"_s)),
        [this, path] {
            m_input.isExporting = false;
            m_input.error = nullptr;
            m_input.exportedTo = path;
            publish();
        },
        [this](const std::exception_ptr &error) {
            m_input.isExporting = false;
            m_input.error = error;
            publish();
        });
}

void AccountTabModel::signOut()
{
    m_deps.state.logout();
}

void AccountTabModel::deleteAccount()
{
    if (m_input.isDeleting)
        return;
    m_input.isDeleting = true;
    m_input.error = nullptr;
    publish();
    launch(
        this, m_deps.state.deleteAccount(),
        [this] {
            // Success only clears the flag; what happens to the user is left to the store, and the
            // follower republishes when it changes.
            m_input.isDeleting = false;
            publish();
        },
        [this](const std::exception_ptr &error) {
            m_input.isDeleting = false;
            m_input.error = error;
            publish();
        });
}

void AccountTabModel::publish()
{
    // Reading the user on every publish means a publish from a task callback also shows a sign-in
    // change that came meanwhile.
    m_input.currentUser = m_deps.state.currentUser();
    m_content = AccountTabContent::make(m_input, m_deps.text);
    emit contentChanged();
}

} // namespace qm
