#pragma once
// What a watched preference calls with its value. A plain handler takes the value; a converting
// one is a pair (convert, apply): apply receives the level only when convert succeeded.

#include <cstdint>
#include <functional>

class UXObject;

class KMPreferenceHandler {
public:
    using Function = std::function<void(const UXObject* value)>;
    using Convert = std::function<bool(const UXObject* value, int32_t& level)>;
    using Apply = std::function<void(int32_t level)>;

    KMPreferenceHandler() = default;
    explicit KMPreferenceHandler(Function function) : mFunction(std::move(function)) {}
    static KMPreferenceHandler converting(Convert convert, Apply apply);

    void operator()(const UXObject* value) const
    {
        if (mFunction)
            mFunction(value);
    }

private:
    Function mFunction;
};
