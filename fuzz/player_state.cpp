// The file player's state comes back from documents and presets: any property list given to
// setPersistentData (an array [state, file references], or a state alone) must leave working
// lists, never crash, and what the editor then writes holds no process addresses: every
// "RegionData" is 112 bytes with bytes 64 to 87 zero.
#include "host/units/SNFilePlayerUnit.h"
#include "platform/base/UXArray.h"
#include "platform/base/UXData.h"
#include "platform/base/UXDictionary.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXPropertyList.h"
#include "src/player/SNAudioFileTableView.h"
#include "src/player/SNFPView.h"
#include "src/player/SNFilePlayerViewFactory.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

// One editor for the run, in a superview as a host shows it, taken out of it at exit.
struct Editor {
    UXRef<SNFilePlayerUnit> unit = UX::make<SNFilePlayerUnit>();
    UXRef<UXView> container = UX::makeWithFrame<UXView>(UXMakeRect(0, 0, 600, 400));
    UXRef<SNFPView> view;
    Editor()
    {
        UXRef<UXView> made = UX::make<SNFilePlayerViewFactory>()->uiViewForSoundNode(unit.get(), UXMakeSize(0, 0));
        view = UXRef<SNFPView>(dynamic_cast<SNFPView*>(made.get()));
        if (view)
            container->addSubview(view.get());
    }
    ~Editor()
    {
        if (view)
            view->removeFromSuperview();
    }
};

SNFPView* editor()
{
    static Editor editor;
    return editor.view.get();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    UXRef<UXObject> input = UXPropertyList::propertyListWithJSONString(text);
    if (!input)
        return 0;
    SNFPView* view = editor();
    if (!view)
        std::abort();
    const UXObject* state = input.get();
    const UXObject* references = nullptr;
    if (auto* pair = dynamic_cast<UXArray*>(input.get()); pair && pair->count() == 2 && dynamic_cast<UXArray*>(pair->objectAtIndex(0))) {
        state = pair->objectAtIndex(0);
        references = pair->objectAtIndex(1);
    }
    view->resetUIState();
    view->setPersistentData(state, references);
    if (view->audioFileTableView()->audioFileCount() > SNAudioFileTableView::kMaximumFileCount)
        std::abort();
    UXRef<UXArray> written = view->persistentStateData();
    if (!written || !UXPropertyList::JSONStringWithPropertyList(written.get()))
        std::abort();
    for (size_t i = 0; i < written->count(); ++i) {
        auto* regions = written->objectAtIndexAs<UXDictionary>(i)->objectForKeyAs<UXArray>(kSNFPRegionsKey);
        for (size_t j = 0; regions && j < regions->count(); ++j) {
            auto* bytes = regions->objectAtIndexAs<UXDictionary>(j)->objectForKeyAs<UXData>(kSNFPRegionDataKey);
            if (!bytes || bytes->length() != 112)
                std::abort();
            for (size_t b = 64; b < 88; ++b)
                if (static_cast<const uint8_t*>(bytes->bytes())[b] != 0)
                    std::abort();
        }
    }
    return 0;
}
