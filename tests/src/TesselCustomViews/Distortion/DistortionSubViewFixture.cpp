/*
 * Hosts one distortion picture in a window and turns the calls it makes on its owner into lines of
 * text, so a test can compare order and values as strings. install() must come first: it builds
 * window, owner and picture, and links them last. The pixel and balloon helpers then read from
 * that window.
 */
#include "tests/src/TesselCustomViews/Distortion/DistortionSubViewFixture.h"

#include "platform/graphics/UXColor.h"
#include "src/framework/OrvaneSN_ToolTipWindow.h"

#include <cstdio>

namespace disttest {

// Trailing zeros are dropped, so 250.0 is recorded as "250" and 0.5 as "0.5"; expected strings
// must be written that way.
std::string num(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

void TestOwner::updateParameter(uint32_t parameter, float value)
{
    calls.push_back("update " + std::to_string(parameter) + " " + num(value));
}

void TestOwner::beginGesture(uint32_t parameter)
{
    calls.push_back("begin " + std::to_string(parameter));
}

void TestOwner::endGesture(uint32_t parameter)
{
    calls.push_back("end " + std::to_string(parameter));
}

void TestOwner::setDelayTime(float value)
{
    calls.push_back("knob delay " + num(value));
}

void TestOwner::setDecayTime(float value)
{
    calls.push_back("knob decay " + num(value));
}

void TestOwner::setFreq1(float value)
{
    calls.push_back("knob freq1 " + num(value));
}

void TestOwner::setFreq2(float value)
{
    calls.push_back("knob freq2 " + num(value));
}

std::vector<std::string> TestOwner::callsStartingWith(const std::string& prefix) const
{
    std::vector<std::string> result;
    // Matches at position 0 only, and "begin 1" would also find "begin 10".
    for (const std::string& call : calls)
        if (call.rfind(prefix, 0) == 0)
            result.push_back(call);
    return result;
}

void DistortionSubViewTest::install(UXRef<SNDistortionSubViewBase> view, UXSize size)
{
    window = driver.makeWindow(UXMakeRect(200, 200, size.width, size.height), UXWindowStyleMaskBorderless);
    window->setBackgroundColor(UXColor::blackColor());
    owner = UX::makeWithFrame<TestOwner>(UXMakeRect(0, 0, size.width, size.height));
    ASSERT_TRUE(owner);
    window->contentView()->addSubview(owner);
    subView = view;
    ASSERT_TRUE(subView);
    owner->addSubview(subView);
    subView->setOwner(owner.get());
}

void DistortionSubViewTest::TearDown()
{
    // The picture is missing if install() was not called or stopped early.
    if (subView)
        subView->cleanup();
}

UITestDriver::RGBA DistortionSubViewTest::at(double x, double y)
{
    // Draws first, so the pixel shows the current state.
    subView->display();
    return driver.pixelAt(window, UXMakePoint(x, y));
}

size_t DistortionSubViewTest::balloonCount() const
{
    // Other child windows are not counted.
    size_t count = 0;
    if (!window)
        return 0;
    for (const UXRef<UXWindow>& child : window->childWindows())
        if (dynamic_cast<OrvaneSN_ToolTipWindow*>(child.get()))
            ++count;
    return count;
}

} // namespace disttest
