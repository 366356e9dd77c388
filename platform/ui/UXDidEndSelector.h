#pragma once
// UXDidEndSelector: the end handler a delegate names for a sheet or an alert, as a member
// function with the platform's three arguments (what ended, the return code, the context):
//   UXApplication::sharedApplication()->beginSheet(sheet, window, this,
//       &MyView::sheetDidEnd, context);          // void MyView::sheetDidEnd(UXWindow*, long, void*)
// `Sender` is what the caller passes (the sheet window, the alert). The method may take it as
// any class it is (a UXObject* too) and the code as any integer type. The delegate is looked up
// with dynamic_cast when the handler runs: a delegate of another class gets no call.

#include "platform/base/UXObject.h"

#include <functional>
#include <type_traits>

template <class Sender>
class UXDidEndSelector {
public:
    using Call = std::function<void(UXObject* delegate, Sender* sender, long returnCode, void* contextInfo)>;

    UXDidEndSelector() = default;
    UXDidEndSelector(std::nullptr_t) {}
    template <class T, class S, class Code>
        requires std::is_integral_v<Code>
    UXDidEndSelector(void (T::*method)(S*, Code, void*))
    {
        if (!method)
            return;
        mCall = [method](UXObject* delegate, Sender* sender, long code, void* context) {
            auto* target = dynamic_cast<T*>(delegate);
            if (!target)
                return;
            S* typed = nullptr;
            if constexpr (std::is_convertible_v<Sender*, S*>)
                typed = sender;
            else
                typed = dynamic_cast<S*>(static_cast<UXObject*>(sender));
            (target->*method)(typed, Code(code), context);
        };
    }
    // Any function, for callers that are not member functions.
    explicit UXDidEndSelector(Call call) : mCall(std::move(call)) {}

    explicit operator bool() const { return static_cast<bool>(mCall); }
    void operator()(UXObject* delegate, Sender* sender, long returnCode, void* contextInfo) const
    {
        if (mCall && delegate)
            mCall(delegate, sender, returnCode, contextInfo);
    }

private:
    Call mCall;
};
