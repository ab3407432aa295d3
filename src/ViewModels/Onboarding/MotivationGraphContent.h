#pragma once

#include "Services/TextLookup.h"

#include <QString>

namespace qm {

// The texts of the motivation graph page: the heading, the chart's axis and
// curve labels, the legend and the message under it.
struct MotivationGraphContent
{
    QString title;
    QString subtitle;
    QString productivity;
    QString screenTime;
    // The rising curve carries the product's name, the flat one this text.
    QString productName;
    QString addicts;
    QString focusedLegend;
    QString distractedLegend;
    QString message;
    QString continueTitle;

    static MotivationGraphContent make(const TextLookup &text);
};

} // namespace qm
