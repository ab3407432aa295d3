// GCC 12 destroys some temporaries of an awaited expression twice or too
// early, and the heap corruption that follows passes every plain test. So a
// task is built in one statement and awaited by name in the next:
//
//     auto reply = api.getTasks(role);
//     const auto tasks = co_await std::move(reply);
//
// This scan reads every source of the tree and fails on a co_await whose
// operand is not a name, std::move(name) or an awaiter listed below, and on a
// co_await inside a larger expression (an argument list, a condition, ?:).

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "support/QtPrinters.h"

#include <span>

namespace {

using namespace Qt::Literals::StringLiterals;

// An awaiter that may be built in the awaited expression itself, and why
// that is safe. Listed by the name its braced or called form starts with.
struct ListedAwaiter
{
    QString name;
    QString reason;
};

// None is needed today: every awaiter in the tree is named first. One that
// must be awaited in place goes here with the reason GCC's double
// destruction cannot hurt it (it owns nothing, or only a plain pointer).
const std::vector<ListedAwaiter> &listedAwaiters()
{
    static const std::vector<ListedAwaiter> listed{};
    return listed;
}

// `text` with comments and string and character literals blanked out (line
// breaks kept), so only code is scanned and line numbers still hold.
QString codeOnly(const QString &text)
{
    QString code = text;
    const qsizetype n = code.size();
    auto blank = [&code](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to && i < code.size(); ++i) {
            if (code[i] != u'\n')
                code[i] = u' ';
        }
    };
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        const QChar next = i + 1 < n ? text[i + 1] : QChar();
        if (c == u'/' && next == u'/') {
            qsizetype end = text.indexOf(u'\n', i);
            end = end < 0 ? n : end;
            blank(i, end);
            i = end;
        } else if (c == u'/' && next == u'*') {
            qsizetype end = text.indexOf("*/"_L1, i + 2);
            end = end < 0 ? n : end + 2;
            blank(i, end);
            i = end;
        } else if (c == u'"' && i > 0 && text[i - 1] == u'R') {
            // A raw string: R"delim( ... )delim".
            const qsizetype open = text.indexOf(u'(', i);
            const QString closing = u')' + text.mid(i + 1, open - i - 1) + u'"';
            qsizetype end = text.indexOf(closing, open);
            end = end < 0 ? n : end + closing.size();
            blank(i + 1, end - 1);
            i = end;
        } else if (c == u'"' || (c == u'\'' && !(i > 0 && text[i - 1].isDigit() && next.isLetterOrNumber()))) {
            // A string or character literal (a ' between digits separates them).
            qsizetype end = i + 1;
            while (end < n && text[end] != c && text[end] != u'\n')
                end += text[end] == u'\\' ? 2 : 1;
            blank(i + 1, end);
            i = end + 1;
        } else {
            ++i;
        }
    }
    return code;
}

// Where the operand starting at `from` ends: at a ";", ",", "?" or ":"
// outside brackets, or at the bracket that closes around it.
qsizetype operandEnd(const QString &code, qsizetype from)
{
    int depth = 0;
    for (qsizetype i = from; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'(' || c == u'[' || c == u'{') {
            ++depth;
        } else if (c == u')' || c == u']' || c == u'}') {
            if (depth == 0)
                return i;
            --depth;
        } else if (depth == 0 && (c == u';' || c == u',' || c == u'?')) {
            return i;
        } else if (depth == 0 && c == u':') {
            // The ":" of ?: ends it; a scope's "::" does not.
            if (i + 1 < code.size() && code[i + 1] == u':')
                ++i;
            else
                return i;
        }
    }
    return code.size();
}

bool isSafeOperand(const QString &operand, std::span<const ListedAwaiter> listed)
{
    static const QRegularExpression plain(uR"(^(?:[A-Za-z_]\w*|std::move\(\s*[A-Za-z_]\w*\s*\))$)"_s);
    if (plain.match(operand).hasMatch())
        return true;
    static const QRegularExpression constructed(uR"(^([A-Za-z_][\w:]*)\s*[({])"_s);
    const auto match = constructed.match(operand);
    if (!match.hasMatch())
        return false;
    for (const ListedAwaiter &awaiter : listed) {
        if (match.captured(1) == awaiter.name)
            return true;
    }
    return false;
}

// Whether the code before a co_await lets it stand as a statement of its own
// (or as the whole right side of an initialisation, an assignment or a
// co_return) rather than inside a larger expression.
bool standsAlone(const QString &code, qsizetype at)
{
    qsizetype i = at - 1;
    while (i >= 0 && code[i].isSpace())
        --i;
    if (i < 0)
        return true;
    const QChar c = code[i];
    if (c == u';' || c == u'{' || c == u'}' || c == u')')
        return true;
    if (c == u'=')
        return i == 0 || !QStringLiteral("=!<>+-*/%&|^").contains(code[i - 1]);
    static const QRegularExpression keyword(uR"((?:^|\W)(co_return|else|do)$)"_s);
    return keyword.match(code.left(i + 1)).hasMatch();
}

// The breaches of the rule in `text`, each as "<where>:<line>: <what>".
QStringList breachesIn(const QString &where, const QString &text, std::span<const ListedAwaiter> listed)
{
    QStringList breaches;
    if (!text.contains("co_await"_L1))
        return breaches;
    const QString code = codeOnly(text);
    static const QRegularExpression coAwait(uR"(\bco_await\b)"_s);
    for (auto it = coAwait.globalMatch(code); it.hasNext();) {
        const auto match = it.next();
        const qsizetype from = match.capturedEnd();
        const qsizetype end = operandEnd(code, from);
        const QString operand = text.mid(from, end - from).simplified();
        const QString line = QString::number(code.left(match.capturedStart()).count(u'\n') + 1);
        if (!isSafeOperand(operand, listed)) {
            breaches << u"%1:%2: co_await %3 — build the task in a statement of its own and await its name"_s.arg(
                where, line, operand);
        } else if (!standsAlone(code, match.capturedStart())) {
            breaches << u"%1:%2: co_await %3 inside an expression — await it in a statement of its own"_s.arg(
                where, line, operand);
        }
    }
    return breaches;
}

TEST(CoroutineRule, TheScanFindsWhatBreaksTheRuleAndOnlyThat)
{
    // clang-format off
    const QString fixture = uR"cpp(// co_await f(T{}) in a comment is no code
QCoro::Task<int> sample(Api &api, Flight *flight)
{
    auto reply = api.fetch(u"x"_s);
    const int a = co_await std::move(reply);
    co_await reply;
    const char *text = "co_await f(T{})";
    co_await f(T{});
    co_await Listed{flight};
    co_await Unlisted{flight};
    const int b = co_await api.fetch(u"y"_s);
    co_await [&]() -> QCoro::Task<> { co_return; }();
    if (co_await reply)
        co_return a;
    consume(co_await std::move(reply));
    const int c = ok ? co_await reply : 0;
    co_return co_await std::move(reply);
}
)cpp"_s;
    // clang-format on
    const std::vector<ListedAwaiter> listed{{u"Listed"_s, u"holds a plain pointer"_s}};

    const QStringList breaches = breachesIn(u"sample.cpp"_s, fixture, listed);

    const QStringList expected{
        u"sample.cpp:8: co_await f(T{}) — build the task in a statement of its own and await its name"_s,
        u"sample.cpp:10: co_await Unlisted{flight} — build the task in a statement of its own and await its name"_s,
        u"sample.cpp:11: co_await api.fetch(u\"y\"_s) — build the task in a statement of its own and await its name"_s,
        u"sample.cpp:12: co_await [&]() -> QCoro::Task<> { co_return; }() — build the task in a statement of its own "
        u"and await its name"_s,
        u"sample.cpp:13: co_await reply inside an expression — await it in a statement of its own"_s,
        u"sample.cpp:15: co_await std::move(reply) inside an expression — await it in a statement of its own"_s,
        u"sample.cpp:16: co_await reply inside an expression — await it in a statement of its own"_s,
    };
    EXPECT_EQ(breaches, expected);
    // Without the list, the listed awaiter is a breach too.
    EXPECT_TRUE(
        breachesIn(u"sample.cpp"_s, fixture, {})
            .contains(
                u"sample.cpp:9: co_await Listed{flight} — build the task in a statement of its own and await its name"_s));
}

TEST(CoroutineRule, EveryAwaitInTheTreeAwaitsANameInAStatementOfItsOwn)
{
    const QString root = QString::fromUtf8(QM_SOURCE_DIR);
    QStringList breaches;
    int files = 0;
    for (const QString &folder : {u"src"_s, u"tools"_s, u"helpers"_s, u"tests"_s, u"bench"_s}) {
        QDirIterator it(root + u'/' + folder, {u"*.cpp"_s, u"*.h"_s}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
            ++files;
            breaches << breachesIn(path.mid(root.size() + 1), QString::fromUtf8(file.readAll()), listedAwaiters());
        }
    }
    EXPECT_GT(files, 100);
    EXPECT_TRUE(breaches.isEmpty()) << breaches.join(u'\n').toStdString();
}

} // namespace
