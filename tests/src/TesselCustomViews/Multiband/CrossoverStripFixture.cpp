/*
 * Puts a strip and its owner into a test window and logs what passes between them. A set from the
 * strip is logged, stored and, with echo on, handed back, while notifications posted by the strip
 * become strings in notices. SetUp has to run in its present order, since tests rely on the strip
 * joining the window before it has an owner.
 */
#include "tests/src/TesselCustomViews/Multiband/CrossoverStripFixture.h"

#include "platform/base/UXNumber.h"
#include "platform/graphics/UXColor.h"
#include "platform/runloop/UXNotification.h"

namespace mbtest {

void CrossoverOwner::setCrossoverFrequency(uint32_t index, float value)
{
    // Logged ahead of the range check, so a set for index 3 still shows in sets though nothing is
    // stored.
    sets.emplace_back(index, value);
    if (index >= 3)
        return;
    // Stored before the echo, so a strip that asks the owner during the call gets the new value.
    crossovers[index] = value;
    if (echo && strip)
        strip->setCrossoverFrequency(value, index);
}

void CrossoverOwner::observe(SNMultibandCrossoverView* observed)
{
    strip = observed;
    // The null name lets through both gesture and band notifications, from this strip alone.
    UXNotificationCenter::defaultCenter()->addObserver(this, &CrossoverOwner::notice, nullptr, observed);
}

void CrossoverOwner::notice(UXNotification* notification)
{
    std::string text = notification->name()->UTF8String();
    if (UXDictionary* info = notification->userInfo()) {
        auto* index = info->objectForKeyAs<UXNumber>(kMBVGestureIndexKey);
        // Another number kind gives "bad-index", so comparing notices also checks the posted type.
        if (index && index->kind() == UXNumber::Kind::UInt32)
            text += ":" + std::to_string(index->unsignedIntValue());
        else
            text += ":bad-index";
    }
    notices.push_back(text);
}

void CrossoverStripTest::SetUp()
{
    window = driver.makeWindow(UXMakeRect(200, 200, 370, 101));
    window->setBackgroundColor(UXColor::blackColor());
    owner = UX::makeWithFrame<CrossoverOwner>(UXMakeRect(0, 0, 370, 101));
    ASSERT_TRUE(owner);
    window->contentView()->addSubview(owner);
    strip = UX::makeWithFrame<SNMultibandCrossoverView>(UXMakeRect(0, 0, 370, 101));
    ASSERT_TRUE(strip);
    owner->addSubview(strip);
    owner->observe(strip);
    strip->setOwner(owner.get());
}

UXPoint CrossoverStripTest::knobPoint(int i) const
{
    return UXMakePoint(xOf(owner->crossovers[i]), 22);
}

std::vector<UXPoint> pathPoints(const UXBezierPath* path)
{
    std::vector<UXPoint> points;
    if (!path)
        return points;
    for (int i = 0; i < path->elementCount(); ++i) {
        // A curve fills three slots, control points first, so its end is element[2].
        UXPoint element[3];
        UXBezierPathElement kind = path->elementAtIndex(i, element);
        if (kind == UXMoveToBezierPathElement || kind == UXLineToBezierPathElement)
            points.push_back(element[0]);
        else if (kind == UXCurveToBezierPathElement)
            points.push_back(element[2]);
    }
    return points;
}

} // namespace mbtest
