#include "protocol/humanize_error.h"

#include "protocol/api_errors.h"
#include "protocol/errors.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace korvanta::protocol {
namespace {

const std::string kGeneric = "Something went wrong. Please try again.";

std::string messageBody(const std::string& message) {
    return "{\"message\":\"" + message + "\"}";
}

TEST(HumanizeError, WordsRestFailuresByStatusLettingShortServerMessagesThrough) {
    struct Case {
        int status;
        std::string body;
        std::string text;
    };
    const std::string exactly200(200, 'a');
    const std::string over200(201, 'a');
    const std::vector<Case> cases = {
        {404, messageBody("  Folder is gone  "), "Folder is gone"},
        {404, "", "That couldn't be found."},
        {404, messageBody(exactly200), exactly200},
        {404, messageBody(over200), "That couldn't be found."},
        {404, messageBody("   "), "That couldn't be found."},
        {404, "{\"message\":42}", "That couldn't be found."},
        {404, "[\"message\"]", "That couldn't be found."},
        {404, "<html>Not Found</html>", "That couldn't be found."},
        {400, messageBody("bad statusCode 12"), "That request couldn't be processed."},
        {400, messageBody("Name is required"), "Name is required"},
        {401, messageBody("Token revoked"), "Your session expired — please sign in again."},
        {403, "", "You don't have access to that."},
        {409, "", "That conflicts with the current state."},
        {413, messageBody("Too big"), "That file is too large to upload."},
        {422, "", "That can't be played here."},
        {429, messageBody("Slow down"), "Too many requests — please wait a moment and try again."},
        {402, "", kGeneric},
        {405, "nope", kGeneric},
        {302, "", kGeneric},
        {418, messageBody("I am a teapot"), "I am a teapot"},
        {500, messageBody("Database down"), "Something went wrong on the server. Please try again."},
        {503, "", "Something went wrong on the server. Please try again."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(humanizeError(ApiException("Load library", c.status, c.body)), c.text)
            << c.status << " " << c.body;
    }
}

TEST(HumanizeError, CountsTheLimitInCharactersNotBytes) {
    std::string accented;
    for (int i = 0; i < 200; ++i) accented += "é";
    EXPECT_EQ(humanizeError(ApiException("x", 404, messageBody(accented))), accented);
}

TEST(HumanizeError, WordsTheTypedRestFailures) {
    EXPECT_EQ(humanizeError(SharedLibraryNoAccessException()), "The owner hasn't shared their library here.");
    EXPECT_EQ(humanizeError(ImportRejectedException("That playlist is private.")),
              "That playlist is private.");
    EXPECT_EQ(humanizeError(ImportRejectedException()), "Import rejected.");
    EXPECT_EQ(humanizeError(PlatformNotConfiguredException("Apple Music", "no key")),
              "Apple Music isn't available on this server.");
    EXPECT_EQ(humanizeError(UnlinkedPlatformException("Spotify", "link first")),
              "Spotify isn't linked yet — link it and try again.");
}

TEST(HumanizeError, ShowsPlainTextsAndHidesTechnicalOnes) {
    struct Case {
        std::string what;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"  The room is full.  ", "The room is full."},
        {"Exception:   Could not reach the server", "Could not reach the server"},
        {"Exception:    ", kGeneric},
        {"", kGeneric},
        {"POST /api/library failed", kGeneric},
        {"request: DELETE\t/x", kGeneric},
        {"GETTING READY", "GETTING READY"},
        {"FORGET it", "FORGET it"},
        {"Upload failed: 500", kGeneric},
        {"bad statusCode", kGeneric},
        {"SocketException: refused", kGeneric},
        {"Unexpected null check here", kGeneric},
        {"Null check operator used", "Null check operator used"},
        {"at <asynchronous suspension>", kGeneric},
        {"#0 main (file:1)", kGeneric},
        {"Track #5 is ready", kGeneric},
        {"Track #5.", "Track #5."},
        {"Order #12a ", "Order #12a"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(humanizeError(std::runtime_error(c.what)), c.text) << c.what;
    }
}

TEST(HumanizeError, ErrorsWrittenForTheUserKeepTheirMessage) {
    // Sign-in failures say things like this; the word "Exception" in a type
    // name must not turn them into the generic sentence.
    EXPECT_EQ(humanizeError(UserFacingError("Sign-in timed out after 5 minutes.")),
              "Sign-in timed out after 5 minutes.");
    EXPECT_EQ(humanizeError(UserFacingError("   ")), kGeneric);
}

TEST(HumanizeError, ProgramErrorsGetTheGenericSentence) {
    std::vector<int> empty;
    try {
        (void)empty.at(3);
        FAIL();
    } catch (const std::exception& e) {
        EXPECT_EQ(humanizeError(e), kGeneric);
    }
    EXPECT_EQ(humanizeError(std::bad_alloc()), kGeneric);
    EXPECT_EQ(humanizeError(JsonTypeError("Missing required key \"id\"")), kGeneric);
    EXPECT_EQ(humanizeError(StateError("No element")), kGeneric);
}

TEST(HumanizeError, TakesCaughtExceptionPointersOfAnyKind) {
    EXPECT_EQ(humanizeError(std::make_exception_ptr(std::runtime_error("Room closed"))), "Room closed");
    EXPECT_EQ(humanizeError(std::make_exception_ptr(42)), kGeneric);
    EXPECT_EQ(humanizeError(std::exception_ptr()), kGeneric);
}

}  // namespace
}  // namespace korvanta::protocol
