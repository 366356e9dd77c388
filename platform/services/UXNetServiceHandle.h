#pragma once
// UXNetServiceHandle: the handle a UXNetServiceBackend answers for an operation: it runs the
// backend's end action (stop browsing, withdraw, abandon) once, when it is freed.

#include "platform/base/UXObject.h"
#include "platform/base/UXRef.h"

#include <functional>

class UXNetServiceHandle : public UXObject {
    UX_CLASS(UXNetServiceHandle, UXObject)
public:
    static UXRef<UXNetServiceHandle> handle(std::function<void()> end);
    ~UXNetServiceHandle() override;

private:
    std::function<void()> mEnd;
};
