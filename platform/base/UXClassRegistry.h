#pragma once
// The class registry: what layout resources and actions by name need to know about a class.
// Each class registers its creators (through initWithFrame, initWithCoder or init), its outlets
// (a setter per outlet name, with the kind of object it takes and whether it retains it) and its
// actions (a function per action name, e.g. "toggleDetails:"). Outlets and actions are inherited
// from the superclass, named when registering.
//
//   UXClassRegistry::shared().add(UXClassDescription::of<MyView>("UXView")
//       .withFrameCreator().withOutlet("graphView", &MyView::setGraphView)
//       .withWeakOutlet("delegate", &MyView::setDelegate)
//       .withAction("toggleDetails:", &MyView::toggleDetails));

#include "platform/base/UXGeometry.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXObject.h"
#include "platform/base/UXRef.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class UXCoder;

struct UXClassDescription {
    using FrameCreator = std::function<UXRef<UXObject>(const UXRect& frame)>;
    using CoderCreator = std::function<UXRef<UXObject>(UXCoder* coder)>;
    using PlainCreator = std::function<UXRef<UXObject>()>;
    using OutletSetter = std::function<void(UXObject* self, UXObject* value)>;
    using Action = std::function<void(UXObject* self, UXObject* sender)>;
    // Is the object an instance of this class (or of a subclass)?
    using KindTest = std::function<bool(const UXObject* object)>;
    // An outlet: its setter, the kind of object it takes and whether it retains that object (an
    // owned field) or only links to it (a delegate, the next key view). Calling it sets it.
    struct Outlet {
        OutletSetter set;
        KindTest accepts; // null: any object
        std::string kind;
        bool retains = true;
        void operator()(UXObject* self, UXObject* value) const { set(self, value); }
    };

    std::string name;
    std::string superclassName;
    KindTest isKind;
    FrameCreator frameCreator;
    CoderCreator coderCreator;
    PlainCreator plainCreator;
    std::map<std::string, Outlet, std::less<>> outlets;
    std::map<std::string, Action, std::less<>> actions;

    template <class T>
    static UXClassDescription of(std::string_view superclass = "UXObject")
    {
        UXClassDescription d;
        d.name = T::staticClassName();
        d.superclassName = superclass;
        d.isKind = [](const UXObject* object) { return dynamic_cast<const T*>(object) != nullptr; };
        d.plainCreator = [] { return UXRef<UXObject>(UX::make<T>()); };
        return d;
    }
    template <class T>
    UXClassDescription& withFrameCreator()
    {
        frameCreator = [](const UXRect& frame) { return UXRef<UXObject>(UX::makeWithFrame<T>(frame)); };
        return *this;
    }
    template <class T>
    UXClassDescription& withCoderCreator()
    {
        coderCreator = [](UXCoder* coder) { return UXRef<UXObject>(UX::makeWithCoder<T>(coder)); };
        return *this;
    }
    // An outlet that retains its value, set through a member setter taking a pointer to the
    // outlet's kind; the loader refuses a value of another kind before the setter runs, and one
    // that would come to own itself through it (see UXClassRegistry::outletAccepts).
    template <class T, class V>
    UXClassDescription& withOutlet(std::string_view outlet, void (T::*setter)(V*))
    {
        outlets[std::string(outlet)] = typedOutlet(setter, true);
        return *this;
    }
    // An outlet that only links to its value (held weakly, or not at all).
    template <class T, class V>
    UXClassDescription& withWeakOutlet(std::string_view outlet, void (T::*setter)(V*))
    {
        outlets[std::string(outlet)] = typedOutlet(setter, false);
        return *this;
    }
    // A retaining outlet of any kind, set by a function.
    UXClassDescription& withOutlet(std::string_view outlet, OutletSetter setter)
    {
        outlets[std::string(outlet)] = Outlet{std::move(setter), nullptr, "UXObject", true};
        return *this;
    }
    template <class T, class V>
    static Outlet typedOutlet(void (T::*setter)(V*), bool retains)
    {
        Outlet o;
        o.set = [setter](UXObject* self, UXObject* value) {
            auto* target = dynamic_cast<T*>(self);
            auto* typed = dynamic_cast<V*>(value);
            if (target && (typed || !value))
                (target->*setter)(typed);
        };
        o.accepts = [](const UXObject* value) { return dynamic_cast<const V*>(value) != nullptr; };
        if constexpr (requires { V::staticClassName(); })
            o.kind = V::staticClassName();
        else
            o.kind = "the outlet's kind";
        o.retains = retains;
        return o;
    }
    template <class T>
    UXClassDescription& withAction(std::string_view action, void (T::*method)(UXObject* sender))
    {
        actions[std::string(action)] = [method](UXObject* self, UXObject* sender) {
            if (auto* target = dynamic_cast<T*>(self))
                (target->*method)(sender);
        };
        return *this;
    }
    UXClassDescription& withAction(std::string_view action, Action function)
    {
        actions[std::string(action)] = std::move(function);
        return *this;
    }
};

class UXClassRegistry {
public:
    static UXClassRegistry& shared();

    // Registers (or replaces) a class. The superclass need not be registered first.
    void add(UXClassDescription description);
    bool contains(std::string_view name) const;
    // The description of a class, or null.
    const UXClassDescription* find(std::string_view name) const;

    // The outlet of the class or its nearest superclass, or null.
    const UXClassDescription::Outlet* findOutlet(std::string_view className, std::string_view outlet) const;
    // May the object's outlet hold the value? Only a value of the outlet's declared kind, and,
    // for an outlet that retains, never the object itself (it would own itself and never be
    // freed). Answers false for an unknown outlet; `why` (when given) says why it refused.
    // Layout loading also refuses a retaining outlet whose value owns the object in other ways.
    bool outletAccepts(const UXObject* object, std::string_view outlet, const UXObject* value,
                       std::string* why = nullptr) const;
    // The action of the class or its nearest superclass, or null.
    const UXClassDescription::Action* findAction(std::string_view className, std::string_view action) const;
    // Does the object's class (its registered className(), or a superclass) answer the action?
    bool respondsToAction(const UXObject* object, std::string_view action) const;
    // Sends the action to the object; answers false when the object does not answer it.
    bool sendAction(UXObject* target, std::string_view action, UXObject* sender) const;
    // Is the named class the same as, or a registered subclass of, the other?
    bool isSubclass(std::string_view className, std::string_view ofClass) const;

private:
    mutable std::mutex mMutex;
    // Descriptions are never removed, only replaced, so pointers into the map stay valid.
    std::map<std::string, UXClassDescription, std::less<>> mClasses;
};

// Registers classes at start-up from a translation unit:
//   static UXClassRegistration gRegistration(UXClassDescription::of<MyView>("UXView")...);
struct UXClassRegistration {
    explicit UXClassRegistration(UXClassDescription description)
    {
        UXClassRegistry::shared().add(std::move(description));
    }
};
