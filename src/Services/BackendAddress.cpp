/*
 * Gathers three candidate base addresses (environment variable, stored setting, build setting) and
 * takes the first that passes every check. readSources fills the slots in that order of
 * precedence; choose trims each and skips empty, malformed, non-HTTPS, credential-bearing or
 * non-/v1 text; chooseOrStop ends the process when none passes.
 */
#include "Services/BackendAddress.h"

#include "Platform/Defaults.h"
#include "Platform/Log.h"

#include "BuildConfig.h"

#include <QtGlobal>

namespace qm {

namespace {

QString trimSlashes(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text[start] == QLatin1Char('/'))
        ++start;
    while (end > start && text[end - 1] == QLatin1Char('/'))
        --end;
    return text.mid(start, end - start);
}

// The candidate as it may appear in a log line: without user name or password.
QString loggable(const QString &text, const QUrl &url)
{
    if (url.userInfo().isEmpty())
        return text;
    return url.toString(QUrl::RemoveUserInfo);
}

} // namespace

BackendAddress::Candidates BackendAddress::readSources(const Defaults &defaults)
{
    Candidates candidates;
    // Unset leaves slot 0 empty; set but empty gives an empty string, which choose skips.
    if (qEnvironmentVariableIsSet(kEnvironmentVariable))
        candidates[0] = qEnvironmentVariable(kEnvironmentVariable);
    candidates[1] = defaults.string(keys::kApiBaseUrl);
    candidates[2] = QString::fromUtf8(build::kApiBaseUrl);
    return candidates;
}

std::optional<QUrl> BackendAddress::choose(const Candidates &candidates)
{
    for (const std::optional<QString> &candidate : candidates) {
        if (!candidate)
            continue;
        const QString text = trimSlashes(candidate->trimmed());
        if (text.isEmpty())
            continue;
        const QUrl url(text, QUrl::StrictMode);
        if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
            continue;
        if (url.scheme().toLower() != QLatin1String("https")) {
            log(QStringLiteral("[Quillmoor] Rejecting non-HTTPS URL: ") + loggable(text, url));
            continue;
        }
        // A user name or password would ride on every request address and
        // into every log line that names one.
        if (!url.userInfo().isEmpty()) {
            log(QStringLiteral("[Quillmoor] Rejecting URL with user information: ") + loggable(text, url));
            continue;
        }
        if (!text.endsWith(QLatin1String("/v1")))
            continue;
        return url;
    }
    return std::nullopt;
}

QUrl BackendAddress::chooseOrStop(const Candidates &candidates)
{
    if (auto url = choose(candidates))
        return *url;
    qFatal("%s", kMissingMessage);
}

} // namespace qm
