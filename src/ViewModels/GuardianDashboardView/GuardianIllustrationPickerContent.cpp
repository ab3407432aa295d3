/*
 * Builds what the illustration picker shows from the chosen key and the backend's options, and the
 * settings its Save sends. Both functions depend only on their arguments, so the model calls make
 * again after every change to its input.
 */
#include "ViewModels/GuardianDashboardView/GuardianIllustrationPickerContent.h"

#include "ViewModels/BlockModal/BlockScreenContent.h"
#include "ViewModels/UserErrorText.h"

namespace qm {

using namespace Qt::Literals::StringLiterals;

GuardianIllustrationPickerContent GuardianIllustrationPickerContent::make(const GuardianIllustrationPickerInput &in,
                                                                          const TextLookup &t)
{
    GuardianIllustrationPickerContent c;
    c.title = t(u"desktop.guardian.blockScreen"_s);
    c.subtitle = c.title;
    c.closeName = t(u"common.close"_s);
    // The automatic tile always comes first, with the bundled picture, and is selected exactly
    // when the current key is empty.
    c.tiles << Tile{QString(), t(u"settings.autoMode"_s), QString(kAutomaticPicture), true, in.currentKey.isEmpty()};
    for (const IllustrationOption &option : in.illustrations) {
        // A backend tile is selected only for a non-empty key that matches, so an option whose key
        // is empty never shows as selected next to the automatic tile.
        Tile tile{option.key, option.name, std::nullopt, false,
                  !in.currentKey.isEmpty() && option.key == in.currentKey};
        if (BlockScreenContent::isIllustrationName(option.key))
            tile.picture = option.key;
        c.tiles << tile;
    }
    // While saving, the button shows the saving words without a symbol and is disabled, so a
    // second Save cannot be pressed from here.
    c.saveTitle = in.isSaving ? t(u"common.saving"_s) : t(u"common.save"_s);
    c.saveSymbol = in.isSaving ? QString() : u"checkmark"_s;
    c.saveEnabled = !in.isSaving;
    c.failure = in.failure;
    if (c.failure)
        c.failureText = userErrorText(c.failure, t);
    return c;
}

GuardianConnectionSettings GuardianIllustrationPickerContent::settings(const QString &currentKey)
{
    GuardianConnectionSettings settings;
    settings.blockIllustrationKey = currentKey;
    return settings;
}

} // namespace qm
