// Feeds arbitrary bytes to the knob archive readers: as a layout resource holding knobs (each
// knob made is then drawn, highlighted and archived again) and as an archived colour. Whatever
// the bytes hold, the readers must refuse or accept them without crashing, leaking or looping.
#include "platform/base/UXData.h"
#include "platform/base/UXLog.h"
#include "platform/graphics/UXGraphicsContext.h"
#include "platform/resources/UXKeyedArchiver.h"
#include "platform/resources/UXLayoutLoader.h"
#include "src/controls/KMColorArchiving.h"
#include "src/controls/KMKnobView.h"
#include "src/controls/TesselControlClasses.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

namespace {

void exercise(UXView* view, int depth)
{
    if (depth > 64)
        return;
    if (auto* knob = dynamic_cast<KMKnobView*>(view)) {
        knob->setControllable(true);
        knob->beginGesture();
        UXRef<UXGraphicsContext> context = UXGraphicsContext::contextWithSize(UXMakeSize(64, 64));
        {
            UXGraphicsContext::Scope scope(context);
            knob->drawRect(knob->bounds());
        }
        knob->endGesture();
        (void)UXKeyedArchiver::archivedDictionaryWithRootObject(knob);
    }
    for (const UXRef<UXView>& subview : view->subviews())
        exercise(subview.get(), depth + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool ready = (TesselRegisterControlClasses(), UXLogSetHook([](const UXLogRecord&) {}), true);
    (void)ready;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)KMColorFromArchivedData(UXData::dataWithString(text));
    if (UXRef<UXArray> objects = UXLayoutLoader::loadLayoutFromJSON(text, nullptr, "fuzz"))
        for (size_t i = 0; i < objects->count(); ++i)
            if (auto* view = objects->objectAtIndexAs<UXView>(i))
                exercise(view, 0);
    return 0;
}
