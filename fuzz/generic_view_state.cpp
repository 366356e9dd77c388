// The generic parameter view's saved state and display data come from documents and editors:
// any JSON dictionary given as either must leave a working view (its saved state still writes
// as a property list), never crash.
#include "host/units/SNGenericUnit.h"
#include "platform/base/UXDictionary.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXPropertyList.h"
#include "platform/soundnode/SNGenericView.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    UXRef<UXDictionary> dictionary = UXPropertyList::dictionaryWithJSONString(text);
    if (!dictionary)
        return 0;
    static UXRef<SNGenericUnit> unit = UX::make<SNGenericUnit>();
    UXRef<SNGenericView> view = SNGenericView::genericView(unit.get(), UXMakeSize(400, 0), 4, dictionary.get());
    if (!view)
        std::abort();
    view->setCustomViewPersistentData(dictionary.get());
    UXRef<UXDictionary> saved = view->customViewPersistentData();
    if (!saved || !UXPropertyList::JSONStringWithPropertyList(saved.get()))
        std::abort();
    if (!(view->frame().size.height > 0))
        std::abort();
    return 0;
}
