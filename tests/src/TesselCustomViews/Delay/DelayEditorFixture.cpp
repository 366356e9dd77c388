/*
 * Builds the delay editor through its factory on a new simulated unit, places it in a borderless
 * window of its own size, and takes it out after the test. The coordinate and automation helpers
 * use that editor and unit, so SetUp() must have succeeded first.
 */
#include "tests/src/TesselCustomViews/Delay/DelayEditorFixture.h"

#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/base/UXMake.h"
#include "platform/soundnode/SoundNode.h"

#include <cstring>

namespace delaytest {

void DelayEditorTest::SetUp()
{
    unit = SNSimulatedUnitCatalog::shared().makeUnit("delay");
    ASSERT_TRUE(unit);
    factory = UX::make<SNDelayFactory>();
    UXRef<UXView> view = factory->uiViewForSoundNode(unit, UXMakeSize(0, 0));
    editor = UXRef<SNDelayCustomView>(dynamic_cast<SNDelayCustomView*>(view.get()));
    ASSERT_TRUE(editor) << "the factory made no delay editor";
    ASSERT_TRUE(editor->delayGraph());
    const UXSize size = editor->frame().size;
    window = driver.makeWindow(UXMakeRect(100, 100, size.width, size.height), UXWindowStyleMaskBorderless);
    window->contentView()->addSubview(editor);
    driver.advance(0);
}

void DelayEditorTest::TearDown()
{
    // The editor is null if an assertion ended SetUp() early; TearDown() runs even then.
    if (editor)
        editor->removeFromSuperview();
    driver.advance(0);
}

UXPoint DelayEditorTest::windowPointFor(float delay, float feedback) const
{
    return windowPoint(UXMakePoint(graph()->locationForXValue(delay), graph()->locationForYValue(feedback)));
}

void DelayEditorTest::automate(uint32_t id, float value)
{
    ASSERT_EQ(unit->automateParameter(id, kSNScope_Global, 0, value), kSNNoErr);
    driver.advance(0.1);
}

} // namespace delaytest
