#pragma once
// UXAssertionHandler: where code reports a broken expectation. The handler logs
//   "*** Assertion failure in <method or function>, <file>:<line>"
// followed by a line with the formatted description, keeps a record of the failure, and returns;
// the caller then abandons its operation itself.
//
// One handler is current for the whole process (created on first use). Tests install their own
// for a scope with UXScopedAssertionHandler and read its failures(). Subclasses may override
// handleFailure() to react differently; the variadic entry points only format and forward.

#include "platform/base/UXObject.h"
#include "platform/base/UXRef.h"

#include <cstdarg>
#include <mutex>
#include <string>
#include <vector>

struct UXAssertionFailure {
    std::string method;      // the method or function name as given
    std::string objectClass; // className() of the object, empty for functions and null objects
    std::string file;
    int line = 0;
    std::string description; // the formatted message
};

class UXAssertionHandler : public UXObject {
    UX_CLASS(UXAssertionHandler, UXObject)
public:
    // A reference, so a handler replaced meanwhile on another thread stays alive for the call.
    static UXRef<UXAssertionHandler> currentHandler();
    // Makes the handler current (null restores a default handler) and answers the previous one.
    static UXRef<UXAssertionHandler> setCurrentHandler(UXAssertionHandler* handler);

    // The format is printf-style with %@; object may be null.
    void handleFailureInMethod(const char* method, const UXObject* object, const char* file, int line,
                               const char* format, ...);
    void handleFailureInFunction(const char* function, const char* file, int line, const char* format, ...);

    std::vector<UXAssertionFailure> failures() const;
    size_t failureCount() const;
    void clearFailures();

protected:
    // Logs and records the failure.
    virtual void handleFailure(const UXAssertionFailure& failure);

private:
    mutable std::mutex mMutex;
    std::vector<UXAssertionFailure> mFailures;
};

// Installs a fresh recording handler for its lifetime and restores the previous one afterwards.
class UXScopedAssertionHandler {
public:
    UXScopedAssertionHandler();
    ~UXScopedAssertionHandler();
    UXScopedAssertionHandler(const UXScopedAssertionHandler&) = delete;
    UXScopedAssertionHandler& operator=(const UXScopedAssertionHandler&) = delete;

    UXAssertionHandler* handler() const { return mHandler.get(); }
    std::vector<UXAssertionFailure> failures() const { return mHandler->failures(); }

private:
    UXRef<UXAssertionHandler> mHandler;
    UXRef<UXAssertionHandler> mPrevious;
};
