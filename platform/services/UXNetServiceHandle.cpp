/*
 * Ties the end of a backend's operation to the handle's last reference; an empty end action is
 * skipped.
 */
#include "platform/services/UXNetServiceHandle.h"

UXRef<UXNetServiceHandle> UXNetServiceHandle::handle(std::function<void()> end)
{
    UXRef<UXNetServiceHandle> handle = UXRef<UXNetServiceHandle>::adopt(new UXNetServiceHandle());
    handle->mEnd = std::move(end);
    return handle;
}

UXNetServiceHandle::~UXNetServiceHandle()
{
    if (mEnd)
        mEnd();
}
