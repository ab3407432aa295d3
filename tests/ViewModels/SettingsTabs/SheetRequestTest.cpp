#include "ViewModels/SettingsTabs/SheetRequest.h"

#include "support/CaseNames.h"
#include "support/QtPrinters.h"

#include <QObject>
#include <QStringList>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace qm;
using namespace Qt::Literals::StringLiterals;

namespace {

using After = SheetRequest::AfterSuccess;

// The backend's answer, there at once: what matters here is what the marks
// say around it, not when it comes.
QCoro::Task<int> answer(bool fails)
{
    if (fails)
        throw std::runtime_error("The store is down");
    co_return 1;
}

struct RequestCase
{
    const char *name;
    After after;
    bool fails;
    // What happened, in order; "remake" notes the marks it was made with.
    QStringList heard;
    bool busyAtTheEnd;
};

const RequestCase kRequestCases[] = {
    {"a closing sheet that stays busy after a success",
     After::staysBusy,
     false,
     {u"remake busy, no failure, in flight"_s, u"success"_s, u"ended"_s},
     true},
    {"a sheet that is ready again after a success",
     After::readyAgain,
     false,
     {u"remake busy, no failure, in flight"_s, u"remake ready, no failure, done"_s, u"success"_s, u"ended"_s},
     false},
    {"a failure lifts the busy mark and keeps why",
     After::staysBusy,
     true,
     {u"remake busy, no failure, in flight"_s, u"remake ready, failure, done"_s, u"ended"_s},
     false},
    {"a failure does the same on a sheet that is ready again",
     After::readyAgain,
     true,
     {u"remake busy, no failure, in flight"_s, u"remake ready, failure, done"_s, u"ended"_s},
     false},
};

// A sheet's model as far as its request sees it: the owner of the input's
// marks, and what it heard.
struct Model : QObject
{
    explicit Model(After after)
        : request(
            this, [this] { remade(); }, after)
    {
    }

    void remade()
    {
        heard << u"remake %1, %2, %3"_s.arg(busy ? u"busy"_s : u"ready"_s, failure ? u"failure"_s : u"no failure"_s,
                                            request.inFlight() ? u"in flight"_s : u"done"_s);
    }

    bool busy = false;
    // The last try's failure, which a new one clears.
    std::exception_ptr failure = std::make_exception_ptr(std::runtime_error("before"));
    QStringList heard;
    SheetRequest request;
};

class SheetRequestMarks : public testing::TestWithParam<RequestCase>
{
};

TEST_P(SheetRequestMarks, MarksTheInputFromThePressToTheAnswerAndTellsTheOutcomeLast)
{
    const RequestCase &c = GetParam();
    Model model(c.after);
    auto sent = answer(c.fails);
    model.request.send(
        std::move(sent), model.busy, model.failure, [&] { model.heard << u"success"_s; },
        [&] { model.heard << u"ended"_s; });

    EXPECT_EQ(model.heard, c.heard);
    EXPECT_EQ(model.busy, c.busyAtTheEnd);
    EXPECT_EQ(bool(model.failure), c.fails);
    EXPECT_FALSE(model.request.inFlight());
}

INSTANTIATE_TEST_SUITE_P(Cases, SheetRequestMarks, testing::ValuesIn(kRequestCases),
                         [](const auto &info) { return test::caseName(info.param.name); });

} // namespace
