/*
 * Turns one task into its row. The status picks the tile's symbol and tint, the reward and
 * assigner fill the details line, and the status together with isAssigner picks the single action
 * the row offers.
 */
#include "ViewModels/SettingsTabs/TaskRowContent.h"

#include "Models/Vocabulary.h"

namespace qm {

using namespace Qt::Literals::StringLiterals;

TaskRowContent TaskRowContent::make(const QMTask &task, bool isAssigner, const TextLookup &t)
{
    TaskRowContent c;
    c.id = task.id;
    c.title = task.title;
    if (task.status == vocab::kTaskStatusApproved) {
        c.symbol = u"checkmark.circle.fill"_s;
        c.tint = Tint::success;
    } else if (task.status == vocab::kTaskStatusCompleted) {
        c.symbol = u"clock.badge.checkmark"_s;
        c.tint = Tint::warning;
    } else if (task.status == vocab::kTaskStatusRejected) {
        c.symbol = u"xmark.circle"_s;
        c.tint = Tint::danger;
    } else {
        c.symbol = u"circle.dashed"_s;
        c.tint = Tint::accent;
    }
    // A reward below one minute gives neither reward nor earned text. A reward of 30 gives "30m"
    // and, once approved, "+30m".
    if (task.rewardMinutes >= 1)
        c.reward = u"%1m"_s.arg(task.rewardMinutes);
    // Left out when isAssigner is set, since that list holds the tasks the user gave.
    if (task.assignerName && !isAssigner)
        c.assigner = t(u"tasks.fromAssigner"_s, {{u"name"_s, *task.assignerName}});
    // Statuses outside the known four still get a key of their own, which
    // shows as the key itself when no text stands behind it.
    c.statusText = t(u"tasks."_s + task.status);
    if (task.status == vocab::kTaskStatusApproved && task.rewardMinutes >= 1)
        c.earned = u"+%1m"_s.arg(task.rewardMinutes);

    // Only a pending task in the user's own list can be completed, and only a completed task in
    // the given list can be reviewed. Every other pairing keeps Action::none and empty button
    // texts.
    if (task.status == vocab::kTaskStatusPending && !isAssigner) {
        if (task.requiresProof.value_or(false)) {
            c.action = Action::completeWithProof;
            c.completeText = t(u"mobile.photoProof.uploadProof"_s);
        } else {
            c.action = Action::complete;
            c.completeText = t(u"tasks.complete"_s);
        }
    } else if (task.status == vocab::kTaskStatusCompleted && isAssigner) {
        c.action = Action::review;
        c.approveText = t(u"tasks.approved"_s);
        c.rejectText = t(u"tasks.rejected"_s);
    }
    return c;
}

} // namespace qm
