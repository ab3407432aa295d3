/*
 * Builds the guardian tab's header, code and link content and its list of controllers as plain
 * values from an Input and a text lookup. make fills the labels, derives hasCode, canConnect and
 * listArea from the input, and gets the controller rows from controllersOf, which filters the
 * connections and passes each one to GuardianControllerRow::make.
 */
#include "ViewModels/GuardianDashboardView/GuardianDashboardContent.h"

#include "Models/Vocabulary.h"
#include "Platform/Text.h"
#include "ViewModels/UserErrorText.h"

namespace qm {

using namespace Qt::Literals::StringLiterals;

namespace {

QString text(const TextLookup &t, const char *key)
{
    return t(QString::fromLatin1(key));
}

} // namespace

GuardianControllerRow GuardianControllerRow::make(const SharingConnection &connection, const TextLookup &t,
                                                  const QLocale &casing)
{
    GuardianControllerRow row;
    row.id = connection.id;
    // A connection with no controller name gets "?" as its initial and the not-found text as its
    // name.
    row.initial = firstGraphemeUpperCased(connection.controllerName.value_or(u"?"_s), casing);
    row.name = connection.controllerName ? *connection.controllerName : text(t, trKey("errors.notFound"));
    // Example: a 45-minute limit gives "45m / " followed by the lower-cased day word.
    row.limitText = QString::number(connection.dailyLimitMinutes) + u"m / "_s
        + casing.toLower(text(t, trKey("screenTimeAnalytics.day")));
    // A connection with no mode is never permanent, so it can be disconnected.
    row.permanent = connection.flexibilityMode == vocab::kFlexibilityPermanent;
    // Only a connection that names a mode gets a badge; any mode other than permanent shows the
    // flexible label.
    if (connection.flexibilityMode)
        row.badgeText = row.permanent ? text(t, trKey("desktop.guardian.permanentLabel"))
                                      : text(t, trKey("desktop.guardian.flexibleLabel"));
    row.canDisconnect = !row.permanent;
    row.disconnectText = text(t, trKey("common.disconnect"));
    return row;
}

QList<GuardianControllerRow> GuardianControllerRow::controllersOf(const QList<SharingConnection> &connections,
                                                                  const TextLookup &t, const QLocale &casing)
{
    QList<GuardianControllerRow> rows;
    for (const SharingConnection &connection : connections) {
        // Only connections whose role is kRoleControlled become rows; the others are skipped and
        // the order is kept.
        if (connection.role == vocab::kRoleControlled)
            rows.append(make(connection, t, casing));
    }
    return rows;
}

GuardianDashboardContent GuardianDashboardContent::make(const Input &input, const TextLookup &t)
{
    GuardianDashboardContent c;
    c.title = text(t, trKey("desktop.guardian.title"));
    c.subtitle = text(t, trKey("desktop.guardian.subtitle"));
    c.refreshName = text(t, trKey("controller.refresh"));
    c.yourCodeLabel = text(t, trKey("desktop.guardian.yourCode"));
    c.hasCode = input.myCode.has_value();
    // With no code the code field shows the no-active-code text, and the button reads "generate"
    // rather than "regenerate".
    c.codeText = c.hasCode ? *input.myCode : text(t, trKey("desktop.guardian.noActiveCode"));
    c.copyName = text(t, trKey("desktop.guardian.copyCode"));
    c.generateText = c.hasCode ? text(t, trKey("common.regenerate")) : text(t, trKey("common.generate"));
    c.linkLabel = text(t, trKey("desktop.guardian.linkWithSomeone"));
    c.linkPlaceholder = text(t, trKey("desktop.guardian.enterTheirCode"));
    c.connectText = text(t, trKey("common.connect"));
    c.canConnect = canConnectWith(input.linkCode, input.linking);
    c.showsLinkError = bool(input.linkError);
    if (input.linkError)
        c.linkErrorText = userErrorText(input.linkError, t);
    // Loading wins over everything else: while isLoading is set the placeholder shows even if
    // users are known. Otherwise no users means the empty state.
    c.listArea = input.isLoading ? ListArea::loading : input.userCount == 0 ? ListArea::empty : ListArea::cards;
    c.emptyTitle = text(t, trKey("desktop.guardian.noOneToManage"));
    c.emptyDescription = text(t, trKey("desktop.guardian.noOneToManageDesc"));
    c.controllersHeading = c.title;
    c.controllers = GuardianControllerRow::controllersOf(input.connections, t, input.casing);
    return c;
}

bool GuardianDashboardContent::canConnectWith(const QString &linkCode, bool linking)
{
    // Example: "  \n" with no link on its way is blank after trimming, so connecting stays off.
    return !linking && !trimBlanks(linkCode).isEmpty();
}

} // namespace qm
