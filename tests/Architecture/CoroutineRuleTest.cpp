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
//
// It also refuses a coroutine lambda that captures anything. Its captures
// (`this`, references, copies alike) live in the lambda object, not in the
// coroutine's frame, and whoever holds the lambda (a model's loader, a
// service's sender) can drop it while the task still waits: the task then
// reads freed memory when it resumes. Such a lambda forwards to a coroutine
// function that takes what it needs as parameters, or is listed below with
// the reason it cannot outlive what it captures.

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "support/QtPrinters.h"

#include <algorithm>
#include <optional>
#include <span>
#include <vector>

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

// A coroutine lambda with captures that is known to end before what it
// captures goes. Listed by the file and the lambda's head as written, from
// its "[" to the brace of its body, spaces collapsed.
struct ListedLambda
{
    QString file;
    QString head;
    QString reason;
};

const std::vector<ListedLambda> &listedLambdas()
{
    static const std::vector<ListedLambda> listed{
        {u"tests/Platform/AsyncTest.cpp"_s, u"[&]() -> QCoro::Task<>"_s,
         u"the test holds the lambda by name and releases both gates, so the task ends before the test's locals go"_s},
    };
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

// The bracket that closes the one at `open`; -1 when none does.
qsizetype closingBracket(const QString &code, qsizetype open)
{
    const QChar opening = code[open];
    const QChar closing = opening == u'(' ? u')' : opening == u'[' ? u']' : u'}';
    int depth = 0;
    for (qsizetype i = open; i < code.size(); ++i) {
        if (code[i] == opening) {
            ++depth;
        } else if (code[i] == closing && --depth == 0) {
            return i;
        }
    }
    return -1;
}

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

struct Lambda
{
    qsizetype introducer; // its "["
    qsizetype captureEnd; // its "]"
    qsizetype bodyOpen;
    qsizetype bodyClose;
};

// Every lambda in `code`: a "[" where no subscript or attribute can stand,
// its capture list, its parameters and whatever comes before its body.
std::vector<Lambda> lambdasIn(const QString &code)
{
    static const QStringList keywordsBefore{u"return"_s, u"co_return"_s, u"co_await"_s, u"co_yield"_s};
    std::vector<Lambda> lambdas;
    for (qsizetype at = code.indexOf(u'['); at >= 0; at = code.indexOf(u'[', at + 1)) {
        if ((at + 1 < code.size() && code[at + 1] == u'[') || (at > 0 && code[at - 1] == u'['))
            continue; // an attribute
        qsizetype before = at - 1;
        while (before >= 0 && code[before].isSpace())
            --before;
        if (before >= 0 && isWordCharacter(code[before])) {
            qsizetype word = before;
            while (word >= 0 && isWordCharacter(code[word]))
                --word;
            if (!keywordsBefore.contains(code.mid(word + 1, before - word)))
                continue; // a subscript, operator[] or delete[]
        } else if (before >= 0 && (code[before] == u')' || code[before] == u']')) {
            continue; // a subscript
        }
        const qsizetype captureEnd = closingBracket(code, at);
        if (captureEnd < 0)
            continue;
        qsizetype i = captureEnd + 1;
        while (i < code.size() && code[i].isSpace())
            ++i;
        if (i < code.size() && code[i] == u'(') {
            const qsizetype parameters = closingBracket(code, i);
            if (parameters < 0)
                continue;
            i = parameters + 1;
        }
        while (i < code.size() && !QStringLiteral("{;)],").contains(code[i]))
            ++i;
        if (i >= code.size() || code[i] != u'{')
            continue;
        const qsizetype bodyClose = closingBracket(code, i);
        if (bodyClose < 0)
            continue;
        lambdas.push_back({at, captureEnd, i, bodyClose});
    }
    return lambdas;
}

// The coroutine lambdas in `text` that capture anything and are not listed,
// each as "<where>:<line>: <what>".
QStringList captureBreachesIn(const QString &where, const QString &text, std::span<const ListedLambda> listed)
{
    QStringList breaches;
    if (!text.contains("co_"_L1))
        return breaches;
    const QString code = codeOnly(text);
    const std::vector<Lambda> lambdas = lambdasIn(code);
    // A co_await, co_return or co_yield makes a coroutine of the innermost
    // lambda around it.
    std::vector<bool> coroutine(lambdas.size(), false);
    static const QRegularExpression keyword(uR"(\bco_(?:await|return|yield)\b)"_s);
    for (auto it = keyword.globalMatch(code); it.hasNext();) {
        const qsizetype at = it.next().capturedStart();
        std::optional<size_t> innermost;
        for (size_t k = 0; k < lambdas.size(); ++k) {
            if (lambdas[k].bodyOpen < at && at < lambdas[k].bodyClose
                && (!innermost || lambdas[k].bodyOpen > lambdas[*innermost].bodyOpen))
                innermost = k;
        }
        if (innermost)
            coroutine[*innermost] = true;
    }
    for (size_t k = 0; k < lambdas.size(); ++k) {
        const Lambda &lambda = lambdas[k];
        if (!coroutine[k]
            || code.mid(lambda.introducer + 1, lambda.captureEnd - lambda.introducer - 1).trimmed().isEmpty())
            continue;
        const QString head = text.mid(lambda.introducer, lambda.bodyOpen - lambda.introducer).simplified();
        const bool isListed = std::any_of(listed.begin(), listed.end(), [&](const ListedLambda &entry) {
            return entry.file == where && entry.head == head;
        });
        if (isListed)
            continue;
        const QString line = QString::number(code.left(lambda.introducer).count(u'\n') + 1);
        breaches << u"%1:%2: coroutine lambda %3 captures — its captures go with the lambda while the task can "
                    u"still wait; take them as parameters of a coroutine function"_s.arg(where, line, head);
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

TEST(CoroutineRule, TheScanFindsCoroutineLambdasThatCaptureAndOnlyThose)
{
    // clang-format off
    const QString fixture = uR"cpp(void sample(Api &api, QList<int> values, int i)
{
    auto a = [this]() -> QCoro::Task<> { co_await std::move(reply); };
    auto b = [&](int x) -> QCoro::Task<int> { co_return x; };
    auto c = [&api](Day d) { return api.send(std::move(d)); };
    auto d = []() -> QCoro::Task<> { co_return; };
    auto e = [report](QString) -> QCoro::Task<Report> { co_return report; };
    auto f = [this] { auto inner = []() -> QCoro::Task<> { co_return; }; return inner(); };
    int g = values[i] + values [i];
    [[nodiscard]] int h();
    auto k = [&listed]() -> QCoro::Task<> { co_await std::move(reply); };
    auto l = [&, x = 2]() mutable -> QCoro::Task<int> {
        const auto text = "[this]() -> QCoro::Task<> { co_return; }";
        auto m = [y = x] { return y; };
        co_return m();
    };
    auto n = [*this]() -> QCoro::Task<> { co_return; };
}
)cpp"_s;
    // clang-format on
    const std::vector<ListedLambda> listed{
        {u"sample.cpp"_s, u"[&listed]() -> QCoro::Task<>"_s, u"ends before its owner"_s}};
    const auto breach = [](int line, const QString &head) {
        return u"sample.cpp:%1: coroutine lambda %2 captures — its captures go with the lambda while the task can "
               u"still wait; take them as parameters of a coroutine function"_s.arg(line)
                   .arg(head);
    };

    EXPECT_EQ(captureBreachesIn(u"sample.cpp"_s, fixture, listed),
              (QStringList{breach(3, u"[this]() -> QCoro::Task<>"_s), breach(4, u"[&](int x) -> QCoro::Task<int>"_s),
                           breach(7, u"[report](QString) -> QCoro::Task<Report>"_s),
                           breach(12, u"[&, x = 2]() mutable -> QCoro::Task<int>"_s),
                           breach(17, u"[*this]() -> QCoro::Task<>"_s)}));
    // Listed in another file only, it counts as a breach.
    EXPECT_TRUE(captureBreachesIn(u"other.cpp"_s, fixture, listed)
                    .contains(u"other.cpp:11: coroutine lambda [&listed]() -> QCoro::Task<> captures — its captures "
                              u"go with the lambda while the task can still wait; take them as parameters of a "
                              u"coroutine function"_s));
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
            const QString where = path.mid(root.size() + 1);
            const QString text = QString::fromUtf8(file.readAll());
            breaches << breachesIn(where, text, listedAwaiters());
            breaches << captureBreachesIn(where, text, listedLambdas());
        }
    }
    EXPECT_GT(files, 100);
    EXPECT_TRUE(breaches.isEmpty()) << breaches.join(u'\n').toStdString();

    // Every listed lambda is still there: an entry outliving its lambda would
    // let a new one with the same head pass unexamined.
    for (const ListedLambda &entry : listedLambdas()) {
        QFile file(root + u'/' + entry.file);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << entry.file.toStdString();
        const QString text = QString::fromUtf8(file.readAll());
        EXPECT_GT(captureBreachesIn(entry.file, text, {}).size(),
                  captureBreachesIn(entry.file, text, listedLambdas()).size())
            << "listed but not found: " << entry.file.toStdString() << " " << entry.head.toStdString();
    }
}

} // namespace
