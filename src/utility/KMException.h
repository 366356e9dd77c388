#pragma once
// The exception the utility library throws when a platform call fails (a mutex that cannot be
// created, locked or unlocked). It carries the platform's error code; what() names the class.

#include <cstdint>
#include <exception>

class KMException : public std::exception {
public:
    explicit KMException(int32_t errorCode) noexcept : mErrorCode(errorCode) {}

    int32_t errorCode() const noexcept { return mErrorCode; }
    const char* what() const noexcept override;

private:
    int32_t mErrorCode;
};
