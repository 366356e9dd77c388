/*
 * Checks what a failed assertion leaves behind: a record in the current handler and lines in the
 * log. UXScopedAssertionHandler puts a recording handler in place for its lifetime and LogCapture
 * gathers the messages. The current handler outlives a single test, so each test must leave the
 * one it found.
 */
#include "platform/base/UXAssertionHandler.h"

#include "platform/base/UXString.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

TEST(UXAssertionHandler, MethodFailureIsLoggedRecordedAndReturns)
{
    LogCapture capture;
    UXScopedAssertionHandler scoped;
    auto knob = UXStr("knob");
    // The object serves twice: its class goes into the record, and %@ prints its text in the
    // description.
    UXAssertionHandler::currentHandler()->handleFailureInMethod("setValue", knob.get(), "Knob.cpp", 120,
                                                                "value %d out of %@", 7, knob.get());
    ASSERT_EQ(scoped.failures().size(), 1u);
    const UXAssertionFailure failure = scoped.failures()[0];
    EXPECT_EQ(failure.method, "setValue");
    EXPECT_EQ(failure.objectClass, "UXString");
    EXPECT_EQ(failure.file, "Knob.cpp");
    EXPECT_EQ(failure.line, 120);
    EXPECT_EQ(failure.description, "value 7 out of knob");
    // One failure logs two messages, first the place and then the formatted description.
    EXPECT_EQ(capture.messages(),
              (std::vector<std::string>{"*** Assertion failure in setValue, Knob.cpp:120", "value 7 out of knob"}));
}

TEST(UXAssertionHandler, FunctionFailureAndPercentInNames)
{
    LogCapture capture;
    UXScopedAssertionHandler scoped;
    // The function and file names contain format directives but must be logged as plain text.
    // Formatting them would consume arguments that don't exist. The percent sign in the argument
    // must survive too.
    UXAssertionHandler::currentHandler()->handleFailureInFunction("parse%s", "file%d.cpp", 3, "bad %s", "100%");
    ASSERT_EQ(scoped.failures().size(), 1u);
    // A plain function has no object, so the class stays empty.
    EXPECT_EQ(scoped.failures()[0].objectClass, "");
    EXPECT_EQ(capture.messages(),
              (std::vector<std::string>{"*** Assertion failure in parse%s, file%d.cpp:3", "bad 100%"}));
}

TEST(UXAssertionHandler, ScopesNestAndRestore)
{
    LogCapture capture;
    // Held so that the end of the test can compare identity, not just equality.
    UXRef<UXAssertionHandler> before = UXAssertionHandler::currentHandler();
    {
        UXScopedAssertionHandler outer;
        {
            UXScopedAssertionHandler inner;
            EXPECT_EQ(UXAssertionHandler::currentHandler().get(), inner.handler());
            UXAssertionHandler::currentHandler()->handleFailureInFunction("f", "a.cpp", 1, "x");
            EXPECT_EQ(inner.failures().size(), 1u);
        }
        EXPECT_EQ(UXAssertionHandler::currentHandler().get(), outer.handler());
        // The failure went to the innermost handler alone and isn't passed outwards.
        EXPECT_TRUE(outer.failures().empty());
    }
    EXPECT_EQ(UXAssertionHandler::currentHandler().get(), before.get());
}

namespace {

// Overrides the one method both kinds of report are meant to end in, without calling the base
// version.
class CountingHandler : public UXAssertionHandler {
public:
    int calls = 0;

protected:
    void handleFailure(const UXAssertionFailure&) override { ++calls; }
};

} // namespace

TEST(UXAssertionHandler, SubclassDecidesWhatAFailureDoes)
{
    LogCapture capture;
    UXRef<CountingHandler> counting = UXRef<CountingHandler>::adopt(new CountingHandler());
    // Setting a handler answers the one it replaces, which is kept to be put back by hand since no
    // scope does it here.
    UXRef<UXAssertionHandler> previous = UXAssertionHandler::setCurrentHandler(counting.get());
    UXAssertionHandler::currentHandler()->handleFailureInMethod("m", nullptr, "f.cpp", 2, "d");
    UXAssertionHandler::setCurrentHandler(previous.get());
    EXPECT_EQ(counting->calls, 1);
    // Recording and logging both belong to the overridden step, so neither happens.
    EXPECT_TRUE(counting->failures().empty());
    EXPECT_TRUE(capture.lines().empty());
}
