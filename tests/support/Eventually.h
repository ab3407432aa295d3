#pragma once

// Waiting in a test for something the event loop brings about. Qt's own
// QTRY_ macros only return from the function when they time out, which a
// GoogleTest test takes for a pass: these fail the test instead.

#include <QTest>

#include <gtest/gtest.h>

#define QM_ASSERT_EVENTUALLY(condition, timeoutMs)                                                                     \
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(condition); }, timeoutMs))                                           \
        << "still false after " << (timeoutMs) << " ms: " #condition

#define QM_EXPECT_EVENTUALLY(condition, timeoutMs)                                                                     \
    EXPECT_TRUE(QTest::qWaitFor([&] { return bool(condition); }, timeoutMs))                                           \
        << "still false after " << (timeoutMs) << " ms: " #condition
