#pragma once

#include "Views/Kit/TabPage.h"

#include <functional>

class QLabel;

namespace qm {

class AccountTabModel;
class ErrorBanner;
class QMTitledButton;

// The account tab: who is signed in, the banner of the last failure, export
// of the user's data to a file, sign-out, and the danger zone with the
// account's deletion behind a confirmation.
class AccountTab : public TabPage
{
    Q_OBJECT
public:
    // Asks the user where the export goes, under the dialog's title, without
    // waiting: `chosen` runs with the path once one is picked, never when the
    // user cancels.
    using ExportPathChooser = std::function<void(QWidget *parent, const QString &title, const QString &suggestedPath,
                                                 std::function<void(const QString &)> chosen)>;

    // The save dialog, opened with open(), suggesting suggestedPath.
    static ExportPathChooser fileDialogChooser();
    // "quillmoor-export.json" in the user's documents folder.
    static QString suggestedExportPath();

    explicit AccountTab(AccountTabModel &model, ExportPathChooser chooseExportPath = fileDialogChooser(),
                        QWidget *parent = nullptr);

    QLabel *profileLine() const { return m_profileLine; }
    QLabel *displayNameLine() const { return m_displayName; }
    ErrorBanner *banner() const { return m_banner; }
    QMTitledButton *exportButton() const { return m_export; }
    QMTitledButton *signOutButton() const { return m_signOut; }
    QMTitledButton *deleteButton() const { return m_delete; }

private:
    void redraw();
    void askForExportPath();
    void confirmDeletion();

    AccountTabModel &m_model;
    ExportPathChooser m_chooseExportPath;
    QLabel *m_profileLine;
    QLabel *m_displayName;
    ErrorBanner *m_banner;
    QMTitledButton *m_export;
    QLabel *m_exportNotice;
    QMTitledButton *m_signOut;
    QLabel *m_dangerTitle;
    QMTitledButton *m_delete;
};

} // namespace qm
