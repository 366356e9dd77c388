// Feeds arbitrary bytes to the parameter group readers as a layout resource: groups, LFO type
// selectors and bypass toggles (with or without a stored plain cell). Every group made is then
// laid out, drawn, bypassed and archived again; selectors and toggles are drawn. Whatever the
// bytes hold, the readers must refuse or accept them without crashing, leaking or looping.
#include "platform/base/UXLog.h"
#include "platform/graphics/UXGraphicsContext.h"
#include "platform/resources/UXKeyedArchiver.h"
#include "platform/resources/UXLayoutLoader.h"
#include "src/controls/KMParameterGroupView.h"
#include "src/controls/KMSynthBypassButton.h"
#include "src/controls/SNSynthLFOTypeSelector.h"
#include "src/controls/TesselControlClasses.h"
#include "src/controls/TesselParameterGroupClasses.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

void draw(UXView* view)
{
    UXRef<UXGraphicsContext> context = UXGraphicsContext::contextWithSize(UXMakeSize(64, 64));
    UXGraphicsContext::Scope scope(context);
    view->drawRect(view->bounds());
}

void exercise(UXView* view, int depth)
{
    if (depth > 64)
        return;
    if (auto* group = dynamic_cast<KMParameterGroupView*>(view)) {
        group->adjustControlLayout();
        draw(group);
        group->setHasBypassButton(true);
        group->setIsBypassed(true);
        draw(group);
        (void)UXKeyedArchiver::archivedDictionaryWithRootObject(group);
    } else if (auto* selector = dynamic_cast<SNSynthLFOTypeSelector*>(view)) {
        selector->setControlValue(76);
        draw(selector);
    } else if (auto* toggle = dynamic_cast<KMSynthBypassButton*>(view)) {
        draw(toggle);
        (void)UXKeyedArchiver::archivedDictionaryWithRootObject(toggle);
    }
    for (const UXRef<UXView>& subview : view->subviews())
        exercise(subview.get(), depth + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool ready = (TesselRegisterParameterGroupClasses(), TesselRegisterControlClasses(),
                         UXLogSetHook([](const UXLogRecord&) {}), true);
    (void)ready;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (UXRef<UXArray> objects = UXLayoutLoader::loadLayoutFromJSON(text, nullptr, "fuzz"))
        for (size_t i = 0; i < objects->count(); ++i)
            if (auto* view = objects->objectAtIndexAs<UXView>(i))
                exercise(view, 0);
    return 0;
}
