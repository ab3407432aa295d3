#pragma once

#include "Services/BlockScreenRequest.h"
#include "Services/TextLookup.h"

#include <QHash>
#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace qm {

// What the block screen says and offers, decided from what the monitor handed
// in, the hour of day and which of the window's actions exist. No widgets: the
// window draws exactly this, so every choice of text, picture and button is
// made (and tested) here.
struct BlockScreenContent
{
    // The budget bar and its caption.
    struct BudgetRow
    {
        // The bar's filled share, 0 to 1.
        double fill = 0;
        // "30m / 60m used"
        QString text;
    };

    // The quiet "continue anyway" button: its label and the warning after it.
    struct ContinueLabel
    {
        QString text;
        QString note;
        // The note says the guardian will be told (warning colour) rather
        // than that the streak will break (danger colour).
        bool guardianNotified = false;
    };

    QString title;
    QString subtitle;
    QString primaryButtonText;
    // The picture chosen by the rules; may name no bundled file (a guardian's
    // choice), in which case symbolName is drawn instead.
    QString illustrationName;
    // The variant's symbol, drawn when the picture cannot be loaded.
    QString symbolName;
    // The schedule in force, shown as it stands (may be empty).
    std::optional<QString> scheduleText;
    std::optional<BudgetRow> budgetRow;
    // Label of the button that opens the main window, budget screens only.
    std::optional<QString> tasksButtonText;
    std::optional<ContinueLabel> continueLabel;

    // The confirmation before bypassing.
    QString confirmTitle;
    QString confirmMessage;
    QString confirmCancelText;
    QString confirmContinueText;

    // hasContinue and hasOpenTasks say which of the window's actions exist.
    static BlockScreenContent make(const BlockScreenRequest &request, int hour, bool hasContinue, bool hasOpenTasks,
                                   const TextLookup &t);

    // The picture for the request at this hour (0 to 23).
    static QString illustrationNameFor(const BlockScreenRequest &request, int hour);

    // Morning (6 to 11) gives the first name, afternoon (12 to 17) the
    // second, evening and night the third.
    static QString timeBasedPick(const std::array<const char *, 3> &names, int hour);

    // The symbol drawn in place of a picture.
    static QString symbolFor(MacBlockVariant variant);

    // Whether a name may be looked up among the bundled pictures: "ill-"
    // followed by lower-case letters, digits and hyphens. The guardian's
    // choice comes from the backend and becomes part of a file name, so
    // nothing else is ever looked up.
    static bool isIllustrationName(const QString &name);
};

} // namespace qm
