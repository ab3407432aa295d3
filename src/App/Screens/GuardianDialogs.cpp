/*
 * Opens the guardian card's three sheets, each over a new model that is a child of the caller's
 * owner object rather than of the sheet. Each open function builds its model and hands a new sheet
 * over it to present. present opens the sheet and ties the model's end to the sheet's finished
 * signal. forCard wraps the three functions as callbacks bound to one owner, backend client,
 * catalogue and text lookup, so a card can open any sheet given only the widget to open over and
 * the connection.
 */
#include "App/Screens/GuardianDialogs.h"

#include "ViewModels/GuardianDashboardView/GuardianIllustrationPickerModel.h"
#include "ViewModels/GuardianDashboardView/GuardianRuleSheetModel.h"
#include "ViewModels/GuardianDashboardView/GuardianTaskSheetModel.h"
#include "Views/GuardianDashboardView/GuardianIllustrationPicker.h"
#include "Views/GuardianDashboardView/GuardianRuleSheet.h"
#include "Views/GuardianDashboardView/GuardianTaskSheet.h"

#include <QPointer>

namespace qm {

namespace {

// Opens sheet over its model and lets the model go once the sheet is
// closed and its request (if any) has ended.
template <typename Sheet>
Sheet *present(Sheet *sheet, GuardianSheetModel *model)
{
    // The sheet also closes when its model is being destroyed with its
    // owner: the guard is already empty then, and there is nothing to let go.
    QObject::connect(sheet, &QDialog::finished, model, [model = QPointer<GuardianSheetModel>(model)] {
        if (!model)
            return;
        // With no request in flight the model has nothing left to report. deleteLater defers the
        // deletion to the event loop, so the model stays alive for whatever else handles this
        // finished emission.
        if (!model->isWorking()) {
            model->deleteLater();
            return;
        }
        // A request is still running, so the model stays until it signals workEnded. The request
        // can then end and call back before the model deletes itself.
        QObject::connect(model, &GuardianSheetModel::workEnded, model, &QObject::deleteLater);
    });
    sheet->openWindowModal();
    return sheet;
}

} // namespace

GuardianRuleSheet *GuardianDialogs::openRuleSheet(QWidget *parent, QObject *owner, APIService &api,
                                                  ApplicationCatalogue &catalogue, const QString &connectionId,
                                                  std::function<void()> onCreated, const TextLookup &text)
{
    // The owner, not the sheet, parents the model, so closing the sheet does not cut off a running
    // request. Destroying the owner takes the model with it.
    auto *model = new GuardianRuleSheetModel({api, catalogue, connectionId, std::move(onCreated), text}, owner);
    return present(new GuardianRuleSheet(*model, parent), model);
}

GuardianTaskSheet *GuardianDialogs::openTaskSheet(QWidget *parent, QObject *owner, APIService &api,
                                                  const QString &connectionId,
                                                  const QList<GuardianBlockRule> &guardianRules,
                                                  std::function<void()> onCreated, const TextLookup &text)
{
    auto *model = new GuardianTaskSheetModel({api, connectionId, guardianRules, std::move(onCreated), text}, owner);
    return present(new GuardianTaskSheet(*model, parent), model);
}

GuardianIllustrationPicker *GuardianDialogs::openIllustrationPicker(QWidget *parent, QObject *owner, APIService &api,
                                                                    const QString &connectionId,
                                                                    const std::optional<QString> &selectedKey,
                                                                    std::function<void(const QString &)> onSelect,
                                                                    const TextLookup &text)
{
    auto *model
        = new GuardianIllustrationPickerModel({api, connectionId, selectedKey, std::move(onSelect), text}, owner);
    return present(new GuardianIllustrationPicker(*model, parent), model);
}

GuardianCardDialogs GuardianDialogs::forCard(QObject *owner, APIService &api, ApplicationCatalogue &catalogue,
                                             const TextLookup &text)
{
    GuardianCardDialogs dialogs;
    // The backend client and catalogue are captured by reference and must outlive the returned
    // callbacks; the text lookup is copied in. Each callback hands back its sheet as a plain
    // QDialog.
    dialogs.ruleSheet = [owner, &api, &catalogue, text](QWidget *over, const QString &connectionId,
                                                        std::function<void()> onCreated) -> QDialog * {
        return openRuleSheet(over, owner, api, catalogue, connectionId, std::move(onCreated), text);
    };
    dialogs.taskSheet
        = [owner, &api, text](QWidget *over, const QString &connectionId, const QList<GuardianBlockRule> &guardianRules,
                              std::function<void()> onCreated) -> QDialog * {
        return openTaskSheet(over, owner, api, connectionId, guardianRules, std::move(onCreated), text);
    };
    dialogs.illustrationPicker
        = [owner, &api, text](QWidget *over, const QString &connectionId, const std::optional<QString> &selectedKey,
                              std::function<void(const QString &)> onSelect) -> QDialog * {
        return openIllustrationPicker(over, owner, api, connectionId, selectedKey, std::move(onSelect), text);
    };
    return dialogs;
}

} // namespace qm
