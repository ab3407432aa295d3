/*
 * Ties a sheet dialog to a model it does not own. The model's finished signal accepts the dialog
 * and its destruction rejects it. letGo runs on every close through done and again in the
 * destructor. It drops every connection from the model to the dialog and calls stopLoading, and
 * does nothing once the QPointer reports the model gone.
 */
#include "Views/GuardianDashboardView/GuardianSheetDialog.h"

#include "ViewModels/GuardianDashboardView/GuardianSheetModel.h"

namespace qm {

GuardianSheetDialog::GuardianSheetDialog(GuardianSheetModel &model, const QString &objectName, QSize size,
                                         QWidget *parent)
    : SheetDialog(objectName, size, parent)
    , m_sheetModel(&model)
{
    connect(&model, &GuardianSheetModel::finished, this, &QDialog::accept);
    // A sheet whose model went with its owner has nothing left to show.
    connect(&model, &QObject::destroyed, this, &QDialog::reject);
}

GuardianSheetDialog::~GuardianSheetDialog()
{
    letGo();
}

void GuardianSheetDialog::done(int result)
{
    letGo();
    QDialog::done(result);
}

void GuardianSheetDialog::letGo()
{
    if (!m_sheetModel)
        return;
    disconnect(m_sheetModel, nullptr, this, nullptr);
    m_sheetModel->stopLoading();
}

} // namespace qm
