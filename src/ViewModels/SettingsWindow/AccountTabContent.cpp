/*
 * Turns the account tab's input (the user, the two in-flight flags, the last failure and the
 * export path) into every label and enabled state the tab shows. The view then only displays these
 * fields.
 */
#include "ViewModels/SettingsWindow/AccountTabContent.h"

#include "ViewModels/UserErrorText.h"
namespace qm {

using namespace Qt::Literals::StringLiterals;

AccountTabContent AccountTabContent::make(const Input &input, const TextLookup &t)
{
    AccountTabContent content;
    content.title = t(u"account.title"_s);
    // With nobody signed in, the profile line carries the sign-in invitation and displayName stays
    // absent.
    content.profileLine = input.currentUser ? input.currentUser->email : t(u"desktop.menuBar.signInToStart"_s);
    if (input.currentUser)
        content.displayName = input.currentUser->displayName;
    content.error = input.error;
    if (input.error)
        content.errorText = userErrorText(input.error, t);
    content.exportTitle = t(input.isExporting ? u"account.exporting"_s : u"account.exportData"_s);
    content.exportEnabled = !input.isExporting;
    // The notice is held back while an export runs, even if a path from an earlier export is still
    // set.
    if (input.exportedTo && !input.isExporting)
        content.exportNotice = t(u"account.exportWritten"_s, {{u"path"_s, *input.exportedTo}});
    content.signOutTitle = t(u"settings.signOut"_s);
    content.dangerZoneTitle = t(u"account.dangerZone"_s);
    // While deleting, the button reads the loading text and is disabled, so the view cannot start
    // a second deletion.
    content.deleteTitle = t(input.isDeleting ? u"common.loading"_s : u"account.deleteAccount"_s);
    content.deleteEnabled = !input.isDeleting;
    content.deleteMessage = t(u"account.deleteAccountMsg"_s);
    content.confirmTitle = t(u"account.deleteAccountConfirm"_s);
    content.confirmMessage = t(u"account.deleteAccountIrreversible"_s);
    content.confirmCancelText = t(u"common.cancel"_s);
    content.confirmDeleteText = t(u"common.delete"_s);
    content.exportDialogTitle = t(u"account.exportDialogTitle"_s);
    return content;
}

} // namespace qm
