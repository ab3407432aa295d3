/*
 * Converts a ready-made task to and from JSON with all five keys required. Emoji and description
 * are therefore plain text here, unlike the optional ones of a task.
 */
#include "Models/TaskTemplate.h"

namespace qm {

using namespace Qt::Literals::StringLiterals;

TaskTemplate TaskTemplate::decode(const JsonReader &r)
{
    return TaskTemplate{
        .emoji = r.required<QString>("emoji"_L1),
        .title = r.required<QString>("title"_L1),
        .description = r.required<QString>("description"_L1),
        .rewardMinutes = r.required<qint64>("rewardMinutes"_L1),
        .category = r.required<QString>("category"_L1),
    };
}

void TaskTemplate::encode(JsonWriter &w) const
{
    w.required("emoji"_L1, emoji);
    w.required("title"_L1, title);
    w.required("description"_L1, description);
    // rewardMinutes is a whole number of minutes, like a task's reward.
    w.required("rewardMinutes"_L1, rewardMinutes);
    w.required("category"_L1, category);
}

} // namespace qm
