/*
 * Checks the error value of the API client. Each case has a user-facing description and a
 * diagnostic text, and what() returns that same diagnostic text. Equality compares the kind
 * together with its payload. isNotFound is expected true only for a server error with status 404:
 * not for other statuses, a transport error whose text says 404, a foreign exception or an empty
 * exception pointer.
 */
#include "Services/APIError.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace qm {
namespace {

TEST(APIErrorTest, DescriptionsAreTheTextsShownToTheUserAndWhatTellsTheCase)
{
    const struct
    {
        APIError error;
        const char *description;
        const char *diagnostic;
    } cases[] = {
        {APIError::transport("Connection refused"), "Network error: Connection refused",
         "transport(\"Connection refused\")"},
        {APIError::server(404, "No such rule"), "No such rule", "server(404, \"No such rule\")"},
        {APIError::misconfiguredBaseURL(), "API base URL is not configured", "misconfiguredBaseURL"},
        {APIError::invalidURL(), "Invalid URL", "invalidURL"},
        {APIError::invalidResponse(), "Invalid response", "invalidResponse"},
        {APIError::unauthorized(), "Session expired", "unauthorized"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.error.errorDescription(), QString::fromUtf8(c.description));
        EXPECT_EQ(c.error.diagnosticText(), QString::fromUtf8(c.diagnostic));
        EXPECT_STREQ(c.error.what(), c.diagnostic);
    }
}

TEST(APIErrorTest, EqualWhenCaseAndPayloadAreEqual)
{
    EXPECT_EQ(APIError::server(500, "a"), APIError::server(500, "a"));
    EXPECT_FALSE(APIError::server(500, "a") == APIError::server(502, "a"));
    EXPECT_FALSE(APIError::server(500, "a") == APIError::server(500, "b"));
    // The same message under a different kind: a transport error does not equal a server error,
    // not even one with status 0.
    EXPECT_FALSE(APIError::transport("a") == APIError::server(0, "a"));
    EXPECT_EQ(APIError::unauthorized(), APIError::unauthorized());
    EXPECT_FALSE(APIError::invalidURL() == APIError::invalidResponse());
}

TEST(APIErrorTest, OnlyTheBackendsNotFoundMeansNotThere)
{
    const struct
    {
        std::exception_ptr error;
        bool notFound;
    } cases[] = {
        {std::make_exception_ptr(APIError::server(404, "No such rule")), true},
        {std::make_exception_ptr(APIError::server(410, "Gone")), false},
        {std::make_exception_ptr(APIError::server(500, "Not found")), false},
        {std::make_exception_ptr(APIError::transport("404")), false},
        {std::make_exception_ptr(std::runtime_error("404")), false},
        {std::exception_ptr(), false},
    };
    // On failure the description of the case is printed; userFacingDescription is also called here
    // with the empty pointer and with a runtime_error.
    for (const auto &c : cases)
        EXPECT_EQ(isNotFound(c.error), c.notFound) << userFacingDescription(c.error).toStdString();
}

} // namespace
} // namespace qm
