#pragma once

#include "Models/GuardianBlockRule.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QDialog;
class QWidget;

namespace qm {

// How a guardian card opens its three sheets. Each maker opens its sheet
// over `over` with open() (never a nested loop) and returns it; the sheet
// deletes itself when it closes. The callbacks start the dashboard's reload
// and stay safe to call after the card, or the sheet, is gone. A maker left
// empty keeps its entry in the card disabled.
struct GuardianCardDialogs
{
    // The sheet that creates a guardian rule for the connection; it runs
    // `onCreated` once its request has ended, whatever the outcome.
    using RuleSheet
        = std::function<QDialog *(QWidget *over, const QString &connectionId, std::function<void()> onCreated)>;
    // The sheet that assigns a task; the connection's rules are handed to it
    // (an empty list when the summary has none).
    using TaskSheet
        = std::function<QDialog *(QWidget *over, const QString &connectionId,
                                  const QList<GuardianBlockRule> &guardianRules, std::function<void()> onCreated)>;
    // The picker of the block screen's illustration; it calls `onSelect`
    // with the key saved (empty for none) once its request has ended.
    using IllustrationPicker
        = std::function<QDialog *(QWidget *over, const QString &connectionId, const std::optional<QString> &selectedKey,
                                  std::function<void(const QString &key)> onSelect)>;

    RuleSheet ruleSheet;
    TaskSheet taskSheet;
    IllustrationPicker illustrationPicker;
};

} // namespace qm
