/*
 * Collects broken expectations in one process-wide handler. The two variadic calls fill a
 * UXAssertionFailure, format its message and pass it to the virtual handleFailure, which logs it
 * and then stores it. Two locks are at work: handlerMutex() guards which handler is current, and
 * each handler's mMutex guards its own list of failures. UXScopedAssertionHandler swaps the
 * current handler and puts the old one back.
 */
#include "platform/base/UXAssertionHandler.h"

#include "platform/base/UXLog.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXString.h"

namespace {

std::mutex& handlerMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Guarded by handlerMutex(). Never destroyed, so a failure reported during exit still has a
// handler to go to.
UXRef<UXAssertionHandler>& currentRef()
{
    static UXRef<UXAssertionHandler>* handler = new UXRef<UXAssertionHandler>();
    return *handler;
}

std::string formatted(const char* format, va_list arguments)
{
    // With no format the description stays empty, and handleFailure then logs only its first line.
    if (!format)
        return {};
    return UXString::stringWithFormatV(format, arguments)->UTF8String();
}

} // namespace

UXRef<UXAssertionHandler> UXAssertionHandler::currentHandler()
{
    std::lock_guard<std::mutex> lock(handlerMutex());
    // Created under the lock, so two threads asking for the first time get the same handler.
    if (!currentRef())
        currentRef() = UX::make<UXAssertionHandler>();
    return currentRef();
}

UXRef<UXAssertionHandler> UXAssertionHandler::setCurrentHandler(UXAssertionHandler* handler)
{
    std::lock_guard<std::mutex> lock(handlerMutex());
    // previous is null when no handler was current; passing that null back later makes
    // currentHandler create a new default.
    UXRef<UXAssertionHandler> previous = currentRef();
    currentRef() = handler;
    return previous;
}

void UXAssertionHandler::handleFailureInMethod(const char* method, const UXObject* object, const char* file,
                                               int line, const char* format, ...)
{
    UXAssertionFailure failure;
    // A std::string must not be built from a null pointer, so missing names become empty text.
    failure.method = method ? method : "";
    failure.objectClass = object ? object->className() : "";
    failure.file = file ? file : "";
    failure.line = line;
    va_list arguments;
    va_start(arguments, format);
    failure.description = formatted(format, arguments);
    va_end(arguments);
    handleFailure(failure);
}

void UXAssertionHandler::handleFailureInFunction(const char* function, const char* file, int line,
                                                 const char* format, ...)
{
    UXAssertionFailure failure;
    failure.method = function ? function : "";
    failure.file = file ? file : "";
    failure.line = line;
    va_list arguments;
    va_start(arguments, format);
    failure.description = formatted(format, arguments);
    va_end(arguments);
    handleFailure(failure);
}

void UXAssertionHandler::handleFailure(const UXAssertionFailure& failure)
{
    // Passed as arguments, never as the format: names and descriptions may hold '%'.
    UXLog("*** Assertion failure in %s, %s:%d", failure.method.c_str(), failure.file.c_str(), failure.line);
    if (!failure.description.empty())
        UXLog("%s", failure.description.c_str());
    std::lock_guard<std::mutex> lock(mMutex);
    // A long-running process keeps only the latest failures.
    constexpr size_t kKeptFailures = 1000;
    // At 1000 entries the oldest is dropped before the new one is added, so failureCount() stops
    // at 1000.
    if (mFailures.size() >= kKeptFailures)
        mFailures.erase(mFailures.begin());
    mFailures.push_back(failure);
}

std::vector<UXAssertionFailure> UXAssertionHandler::failures() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mFailures;
}

size_t UXAssertionHandler::failureCount() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mFailures.size();
}

void UXAssertionHandler::clearFailures()
{
    std::lock_guard<std::mutex> lock(mMutex);
    mFailures.clear();
}

UXScopedAssertionHandler::UXScopedAssertionHandler()
    : mHandler(UX::make<UXAssertionHandler>())
{
    // The swap is process-wide, so failures reported on other threads land in this handler too.
    mPrevious = UXAssertionHandler::setCurrentHandler(mHandler.get());
}

UXScopedAssertionHandler::~UXScopedAssertionHandler()
{
    // Nested scopes must end in reverse order, or the handler of a scope already ended becomes
    // current again.
    UXAssertionHandler::setCurrentHandler(mPrevious.get());
}
