// The sign-in approval page: the browser opens it with the user code of a
// device-code sign-in, and the person at the keyboard approves (as an
// account, by e-mail address) or denies that device. Everything the page
// echoes back is HTML-escaped.
#include "DevBackend.h"
#include "DevRouteKit.h"

#include <QUrlQuery>

namespace qm::dev {

using namespace Qt::Literals::StringLiterals;

namespace {

// Besides what toHtmlEscaped() handles (&, <, > and "), the apostrophe becomes &#39;, so an echoed
// value cannot end an attribute quoted either way.
QString escaped(const QString &text)
{
    // toHtmlEscaped() leaves the apostrophe alone.
    return text.toHtmlEscaped().replace(u'\'', u"&#39;"_s);
}

// The title is escaped here, but `content` goes in as it is, so every caller escapes whatever user
// text it puts into it.
DevReply page(int status, const QString &title, const QString &content)
{
    // Both %1 placeholders take the title, once in <title> and once in <h1>.
    const QString html = uR"(<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>%1</title>
<style>body{font-family:sans-serif;max-width:28em;margin:3em auto;color:#222}
input{display:block;width:100%;margin:.3em 0 1em;padding:.4em;font-size:1.1em}
button{padding:.5em 1.2em;margin-right:.5em;font-size:1em}</style></head>
<body><h1>%1</h1>
%2
</body></html>
)"_s.arg(escaped(title), content);
    return DevReply::raw(status, html.toUtf8(), "text/html; charset=utf-8");
}

// The form is sent back with what was entered still filled in, the problem shown above it, and
// `status` carrying the error code of that answer.
DevReply form(int status, const QString &userCode, const QString &email, const QString &problem = QString())
{
    QString content;
    if (!problem.isEmpty())
        content += u"<p><strong>%1</strong></p>\n"_s.arg(escaped(problem));
    content += uR"(<p>Check that the code matches the one Quillmoor shows, then approve the sign-in.</p>
<form method="post" action="/device">
<label>Code <input name="user_code" value="%1" autocomplete="off" required></label>
<label>E-mail address <input name="email" type="email" value="%2" required></label>
<button type="submit" name="action" value="approve">Approve</button>
<button type="submit" name="action" value="deny">Deny</button>
</form>)"_s.arg(escaped(userCode), escaped(email));
    return page(status, u"Sign in to Quillmoor"_s, content);
}

// One field of an application/x-www-form-urlencoded body.
QString formValue(const QByteArray &body, const QString &name)
{
    QByteArray text = body;
    // Form encoding sends a space as '+' and a literal plus as %2B, but QUrlQuery does not read
    // '+' as a space, so the plus signs are turned into spaces before decoding: "a+b%2Bc" gives "a
    // b+c".
    text.replace('+', ' ');
    return QUrlQuery(QString::fromUtf8(text)).queryItemValue(name, QUrl::FullyDecoded).trimmed();
}

bool plausibleEmail(const QString &email)
{
    const qsizetype at = email.indexOf(u'@');
    // Exactly one '@', neither first nor last, and at most 254 characters: "a@b" passes, while
    // "@b", "a@" and "a@b@c" fail.
    if (email.size() > 254 || at <= 0 || at != email.lastIndexOf(u'@') || at == email.size() - 1)
        return false;
    return std::none_of(email.begin(), email.end(),
                        [](QChar c) { return c.isSpace() || c.category() == QChar::Other_Control; });
}

} // namespace

void DevBackend::installVerificationPage()
{
    // Read once at install time and captured by value, so each GET shows the same pre-filled
    // address.
    const QString demoEmail = sampleUser().value(u"email"_s).toString();

    addPage("GET", u"/device"_s, [demoEmail](const DevRequest &request) {
        return form(200, queryItem(request, u"user_code"_s).value_or(QString()), demoEmail);
    });

    addPage("POST", u"/device"_s, [this](const DevRequest &request) {
        const QString userCode = formValue(request.body, u"user_code"_s);
        const QString email = formValue(request.body, u"email"_s);
        const QString action = formValue(request.body, u"action"_s);
        // The code is checked first, so denying needs no valid e-mail address, and a bad code gets
        // a 404 whatever the action is.
        if (!pendingAuthorization(userCode))
            return form(404, userCode, email, u"This code is unknown, has expired or was already used."_s);
        if (action == u"deny"_s) {
            denyDeviceCode(userCode);
            return page(200, u"Sign-in denied"_s, u"<p>The device was not signed in. You can close this page.</p>"_s);
        }
        // Any action other than "approve" or "deny", including a missing one, gets a 400 and the
        // form again.
        if (action != u"approve"_s)
            return form(400, userCode, email, u"Choose Approve or Deny."_s);
        if (!plausibleEmail(email))
            return form(400, userCode, email, u"Enter a valid e-mail address."_s);
        // This is reached only with a pending code, the approve action and a plausible address.
        approveDeviceCode(userCode, email);
        return page(200, u"Device approved"_s,
                    u"<p>Quillmoor is now signed in as %1. You can close this page.</p>"_s.arg(escaped(email)));
    });
}

} // namespace qm::dev
