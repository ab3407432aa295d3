#pragma once

#include "Views/Kit/SheetDialog.h"

#include <QPointer>

namespace qm {

class GuardianSheetModel;

// A sheet of the guardian card over a model it does not own (GuardianDialogs
// makes the model a child of the card's model). It closes once the backend
// has what the model sent, and when the model goes with its owner. Once
// closed it no longer listens, and what the model loads for it stops; a
// request in flight goes on.
class GuardianSheetDialog : public SheetDialog
{
    Q_OBJECT
public:
    void done(int result) override;

protected:
    GuardianSheetDialog(GuardianSheetModel &model, const QString &objectName, QSize size, QWidget *parent);
    ~GuardianSheetDialog() override;

private:
    void letGo();

    QPointer<GuardianSheetModel> m_sheetModel;
};

} // namespace qm
