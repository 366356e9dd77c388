// The zone grid beside a small keyboard at start note 0: its key and velocity geometry, the drag
// flags of a press, presses and drags through the application's queue against the sampler unit
// (what each step writes and posts, the cursors), and its pixels at scale 1 and 2.

#include "platform/base/UXClassRegistry.h"
#include "platform/graphics/UXLayoutCheck.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/ui/UXCursor.h"
#include "src/SNSynthUI/controls/KMSynthGridEditingView.h"
#include "src/SNSynthUI/controls/KMSynthKeyboardView.h"
#include "src/SNSynthUI/controls/SNSynthControlClasses.h"
#include "tests/src/SNSynthUI/SamplerArbitratorFixture.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

using Range = SNSamplerRangeValue;
using G = KMSynthGridEditingView;

// A 900-point small keyboard (start note 0) at the window's bottom with a grid of height 254
// above it, both at x 0; the sampler unit's default instrument as the grid's layer list.
struct GridWindow {
    explicit GridWindow(double scale = 1, double gridHeight = 254)
    {
        SNSynthRegisterControlClasses();
        window = driver.makeWindow(UXMakeRect(0, 0, 900, gridHeight + 60));
        window->setBackingScaleFactor(scale);
        keyboard = UX::makeWithFrame<KMSynthKeyboardView>(UXMakeRect(0, 0, 900, 40));
        keyboard->setSmallSize(true);
        keyboard->setStartNote(0);
        window->contentView()->addSubview(keyboard);
        const UXClassDescription* description = UXClassRegistry::shared().find("KMSynthGridEditingView");
        if (description && description->frameCreator) {
            UXRef<UXObject> made = description->frameCreator(UXMakeRect(0, 40, 900, gridHeight));
            grid = UXRef<G>(dynamic_cast<G*>(made.get()));
        }
        if (!grid)
            return;
        grid->setKeyboardView(keyboard.get());
        window->contentView()->addSubview(grid);

        UXRef<SNSimulatedUnit> unitMade = SNSimulatedUnitCatalog::shared().makeUnit("sampler");
        unit = UXRef<SNSamplerUnit>(dynamic_cast<SNSamplerUnit*>(unitMade.get()));
        if (unit) {
            arbitrator = UX::make<SNArbitrator>(static_cast<SNUnit*>(unit.get()));
            arbitrator->setSN(unit.get());
            layers = arbitrator->getLayerList();
            grid->setLayerList(layers);
        }
        observer = UX::make<UXObject>();
        for (UXString* name : {SNSynthLayerSelectionChangedNotification(), SNSynthZoneSelectionChangedNotification(),
                               SNSynthLayerChangedNotification(), SNSynthZoneChangedNotification()})
            UXNotificationCenter::defaultCenter()->addObserver(observer.get(), name, grid.get(),
                                                               [this](UXNotification* n) { ++posted[n->name()->UTF8String()]; });
        driver.advance(0);
    }
    ~GridWindow()
    {
        UXNotificationCenter::defaultCenter()->removeObserver(observer.get());
        if (arbitrator)
            arbitrator->cleanup();
        UXCursor::resetState();
    }
    UXPoint inWindow(UXPoint p) const { return grid->convertPointToView(p, nullptr); }
    void press(UXPoint p) { driver.mouseDown(window, inWindow(p)); }
    void dragTo(UXPoint p) { driver.dragTo(window, inWindow(p)); }
    void release(UXPoint p) { driver.mouseUp(window, inWindow(p)); }
    UXRect rectOf(SNSynthInstrumentObjectWrapper* item) const
    {
        return grid->rectForItem(item->keyRange(), item->velocityRange());
    }
    UITestDriver::RGBA at(double x, double y)
    {
        driver.advance(0);
        return driver.pixelAt(window, inWindow(UXMakePoint(x, y)));
    }

    UITestDriver driver;
    UXRef<UXWindow> window;
    UXRef<KMSynthKeyboardView> keyboard;
    UXRef<G> grid;
    UXRef<SNSamplerUnit> unit;
    UXRef<SNArbitrator> arbitrator;
    std::vector<UXRef<SNSynthLayerWrapper>> layers;
    UXRef<UXObject> observer;
    std::map<std::string, int> posted;
};

UXPoint centre(UXRect r) { return UXMakePoint(UXMidX(r), UXMidY(r)); }

// The range writes of a call record: (property, scope, element, {low, high}).
struct RangeWrite {
    uint32_t id, scope, element;
    std::vector<uint8_t> bytes;
    bool operator==(const RangeWrite&) const = default;
};
std::vector<RangeWrite> rangeWrites(const PropertySetBytes& written)
{
    std::vector<RangeWrite> found;
    for (const PropertySetBytes::Set& s : written.sets)
        if (s.id == 4128 || s.id == 4129)
            found.push_back({s.id, s.scope, s.element, s.bytes});
    return found;
}

} // namespace

TEST(KMSynthGridEditingView, KeyAndVelocityGeometry)
{
    GridWindow f;
    ASSERT_TRUE(f.grid);
    struct Case {
        Range keys, velocities;
        UXRect expected;
    };
    const Case cases[] = {
        {{2, 0}, {10, 20}, UXMakeRect(19, 20, 11, 41)},  // one white key beside black keys
        {{2, 2}, {10, 20}, UXMakeRect(20, 20, 31, 41)},  // D..E: from C#'s right edge to F's start
        {{64, 0}, {64, 0}, UXMakeRect(0, 127.5, 0, 1)},  // one velocity: 1 px high, centred on its line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.keys.location) + "+" + std::to_string(c.keys.length));
        const UXRect r = f.grid->rectForItem(c.keys, c.velocities);
        if (c.expected.size.width > 0) {
            EXPECT_DOUBLE_EQ(r.origin.x, c.expected.origin.x);
            EXPECT_DOUBLE_EQ(r.size.width, c.expected.size.width);
        }
        EXPECT_DOUBLE_EQ(r.origin.y, c.expected.origin.y);
        EXPECT_DOUBLE_EQ(r.size.height, c.expected.size.height);
    }
    // A single key reaches the next key's start; consecutive single keys tile the axis.
    for (int64_t n = 0; n < 127; ++n) {
        const UXRect one = f.grid->rectForItem({static_cast<uint32_t>(n), 0}, {0, 0});
        const UXRect next = f.grid->rectForItem({static_cast<uint32_t>(n + 1), 0}, {0, 0});
        ASSERT_DOUBLE_EQ(UXMaxX(one), next.origin.x) << "note " << n;
    }

    // Notes: the note below the nearest key boundary, clamped at both ends.
    KMSynthKeyboardView* k = f.keyboard.get();
    const double mid62 = (k->leftEdgeOfNote(62) + k->rightEdgeOfNote(62)) / 2;
    const std::pair<double, int64_t> notes[] = {
        {-50, 0}, {0.5, 0}, {mid62 + 1, 62}, {mid62 - 1, 61}, {k->rightEdgeOfNote(127) - 1, 127}, {5000, 127}};
    for (auto [x, note] : notes)
        EXPECT_EQ(f.grid->noteClosestToLocation(x), note) << "x " << x;

    // Velocities: y / 2 rounded half away from zero, clamped.
    const std::pair<double, int64_t> velocities[] = {{-10, 0}, {0, 0}, {0.9, 0}, {1, 1}, {2.9, 1}, {3, 2},
                                                     {253, 127}, {254, 127}, {1000, 127}};
    for (auto [y, v] : velocities)
        EXPECT_EQ(f.grid->velocityClosestToLocation(y), v) << "y " << y;
}

TEST(KMSynthGridEditingView, AGridOfHeightZeroAnswersVelocityZero)
{
    GridWindow f(1, 0);
    ASSERT_TRUE(f.grid);
    for (double y : {-5.0, 0.0, 10.0, 1e9})
        EXPECT_EQ(f.grid->velocityClosestToLocation(y), 0);
    const UXRect r = f.grid->rectForItem({60, 12}, {10, 20});
    EXPECT_TRUE(std::isfinite(r.origin.y) && std::isfinite(r.size.height));
    f.grid->setSelectedLayer(f.layers.at(0).get());
    f.driver.advance(0); // draws without NaN reaching the path
}

TEST(KMSynthGridEditingView, DragFlagsOfEdgesCornersAndBody)
{
    const UXRect r = UXMakeRect(100, 100, 60, 40);
    const struct {
        const char* where;
        UXPoint p;
        int32_t flags;
    } cases[] = {
        {"bottom strip", {130, 102}, 0x8A}, {"top strip", {130, 136}, 0x2A}, {"left strip", {101, 120}, 0x16},
        {"right strip", {158, 120}, 0x46},  {"bottom-left", {101, 101}, 0x92}, {"top-right", {158, 138}, 0x62},
        {"body", {130, 120}, 0x01},         {"outside", {90, 120}, 0},       {"minimum corner", {100, 100}, 0x92},
        {"maximum x edge", {160, 120}, 0},  {"maximum y edge", {130, 140}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(G::dragFlagsForPoint(c.p, c.p, r), c.flags) << c.where;
    // A body point with a different previous point says which way it moved most.
    EXPECT_EQ(G::dragFlagsForPoint({130, 120}, {120, 118}, r), 0x05);
    EXPECT_EQ(G::dragFlagsForPoint({130, 120}, {128, 110}, r), 0x09);
}

TEST(KMSynthGridEditingView, LayerDragsWriteTheUnitAndStopAtTheEnds)
{
    GridWindow f;
    ASSERT_TRUE(f.grid && f.unit && f.layers.size() == 2u);
    SNSynthLayerWrapper* layer = f.layers[0].get();
    layer->setKeyRange({60, 12});
    layer->setVelocityRange({40, 20});
    f.grid->setSelectedLayer(layer);
    PropertySetBytes written;
    const uint32_t id = layer->objectID();

    // Move: far right and up, then far left and down; lengths never change.
    UXPoint p = centre(f.rectOf(layer));
    f.press(p);
    EXPECT_EQ(f.grid->dragFlags(), G::kDragMove);
    EXPECT_EQ(UXCursor::currentCursor()->kind(), UXCursorKind::OpenHand);
    f.dragTo(UXMakePoint(2000, 2000));
    EXPECT_EQ(layer->keyRange(), (Range{115, 12}));
    EXPECT_EQ(layer->velocityRange(), (Range{107, 20}));
    EXPECT_EQ(rangeWrites(written), (std::vector<RangeWrite>{{4128, 6, id, {115, 127}}, {4129, 6, id, {107, 127}}}));
    EXPECT_EQ(f.posted["SNSynthLayerChanged"], 1);
    written.sets.clear();
    f.dragTo(UXMakePoint(2100, 2100));
    EXPECT_TRUE(rangeWrites(written).empty()) << "a step that changes nothing writes nothing";
    EXPECT_EQ(f.posted["SNSynthLayerChanged"], 1);
    f.dragTo(UXMakePoint(-2000, -2000));
    EXPECT_EQ(layer->keyRange(), (Range{0, 12}));
    EXPECT_EQ(layer->velocityRange(), (Range{0, 20}));
    f.release(UXMakePoint(-2000, -2000));
    EXPECT_EQ(UXCursor::stackDepth(), 0u) << "the cursor pushed at the press is popped";

    // A step along one axis leaves the other range as it was: a body moved straight up by ten
    // velocities, a left edge moved one point up.
    layer->setKeyRange({60, 12});
    layer->setVelocityRange({40, 20});
    p = centre(f.rectOf(layer));
    f.press(p);
    written.sets.clear();
    f.dragTo(UXMakePoint(p.x, p.y + 20));
    EXPECT_EQ(rangeWrites(written), (std::vector<RangeWrite>{{4129, 6, id, {50, 70}}}));
    f.release(UXMakePoint(p.x, p.y + 20));
    layer->setVelocityRange({40, 20});
    UXRect r = f.rectOf(layer);
    p = UXMakePoint(r.origin.x - 1, UXMidY(r));
    f.press(p);
    written.sets.clear();
    f.dragTo(UXMakePoint(p.x, p.y + 1));
    EXPECT_TRUE(rangeWrites(written).empty());
    f.release(UXMakePoint(p.x, p.y + 1));

    // Left edge past the right edge: one key at the old high key; the velocity range stays.
    f.press(p);
    EXPECT_EQ(f.grid->dragFlags(), 0x16);
    EXPECT_EQ(UXCursor::currentCursor()->kind(), UXCursorKind::ResizeLeftRight);
    written.sets.clear();
    f.dragTo(UXMakePoint(800, UXMidY(r) + 30));
    EXPECT_EQ(layer->keyRange(), (Range{72, 0}));
    EXPECT_EQ(layer->velocityRange(), (Range{40, 20}));
    EXPECT_EQ(rangeWrites(written), (std::vector<RangeWrite>{{4128, 6, id, {72, 72}}}));
    f.release(UXMakePoint(800, UXMidY(r)));

    // Top edge below the bottom: one velocity at the old low velocity.
    r = f.rectOf(layer);
    layer->setKeyRange({60, 12});
    r = f.rectOf(layer);
    f.press(UXMakePoint(UXMidX(r), UXMaxY(r) + 1));
    EXPECT_EQ(f.grid->dragFlags(), 0x2A);
    EXPECT_EQ(UXCursor::currentCursor()->kind(), UXCursorKind::ResizeUpDown);
    f.dragTo(UXMakePoint(UXMidX(r) + 200, -100));
    EXPECT_EQ(layer->velocityRange(), (Range{40, 0}));
    EXPECT_EQ(layer->keyRange(), (Range{60, 12}));
    f.release(UXMakePoint(UXMidX(r), -100));

    // Top-right corner far out: both ends clamped to 127.
    layer->setVelocityRange({40, 20});
    r = f.rectOf(layer);
    f.press(UXMakePoint(UXMaxX(r) + 1, UXMaxY(r) + 1));
    EXPECT_EQ(f.grid->dragFlags(), 0x62);
    f.dragTo(UXMakePoint(5000, 5000));
    EXPECT_EQ(layer->keyRange(), (Range{60, 67}));
    EXPECT_EQ(layer->velocityRange(), (Range{40, 87}));
    f.release(UXMakePoint(5000, 5000));
    EXPECT_EQ(UXCursor::stackDepth(), 0u);
}

TEST(KMSynthGridEditingView, PressesSelectWithinTheMode)
{
    GridWindow f;
    ASSERT_TRUE(f.grid && f.unit && f.layers.size() == 2u);
    SNSynthLayerWrapper* soft = f.layers[0].get();
    SNSynthLayerWrapper* hard = f.layers[1].get();
    ASSERT_EQ(soft->numZones(), 2u);
    soft->setKeyRange({0, 40});
    soft->setVelocityRange({0, 60});
    hard->setKeyRange({80, 20});
    hard->setVelocityRange({70, 50});
    f.grid->setSelectedLayer(soft);
    PropertySetBytes written;

    // Empty space: nothing grabbed, no cursor, a drag writes nothing.
    f.press(UXMakePoint(650, 30));
    EXPECT_EQ(f.grid->dragFlags(), 0);
    EXPECT_EQ(UXCursor::stackDepth(), 0u);
    f.dragTo(UXMakePoint(300, 100));
    f.release(UXMakePoint(300, 100));
    EXPECT_TRUE(rangeWrites(written).empty());
    EXPECT_EQ(f.grid->selectedLayer().get(), soft);

    // Layer mode: another layer is selected by a press.
    f.press(centre(f.rectOf(hard)));
    EXPECT_EQ(f.grid->selectedLayer().get(), hard);
    EXPECT_EQ(f.posted["SNSynthLayerSelectionChanged"], 1);
    EXPECT_EQ(f.grid->dragFlags(), G::kDragMove);
    f.release(centre(f.rectOf(hard)));

    // Zone mode: another zone of the layer is selected and its root key marked; another
    // layer's area selects nothing.
    UXRef<SNSynthZoneWrapper> low = soft->zoneList()[0], high = soft->zoneList()[1];
    low->setKeyRange({0, 10});
    low->setVelocityRange({0, 60});
    high->setKeyRange({20, 10});
    high->setVelocityRange({0, 60});
    f.grid->setSelectedZone(low.get(), soft);
    EXPECT_FALSE(f.grid->selectedLayer());
    f.press(centre(f.rectOf(high.get())));
    EXPECT_EQ(f.grid->selectedZone().get(), high.get());
    EXPECT_EQ(f.posted["SNSynthZoneSelectionChanged"], 1);
    EXPECT_EQ(f.keyboard->markedKey(), static_cast<int64_t>(high->rootKey()));
    // A zone drag writes at scope 7 with the zone's ID and posts the zone change.
    written.sets.clear();
    const UXRect hr = f.rectOf(high.get());
    f.dragTo(UXMakePoint(UXMidX(hr), UXMidY(hr) + 20));
    EXPECT_EQ(rangeWrites(written), (std::vector<RangeWrite>{{4129, 7, high->objectID(), {10, 70}}}));
    EXPECT_EQ(f.posted["SNSynthZoneChanged"], 1);
    EXPECT_EQ(f.posted["SNSynthLayerChanged"], 0);
    f.release(UXMakePoint(UXMidX(hr), UXMidY(hr) + 20));

    f.press(centre(f.rectOf(hard)));
    EXPECT_EQ(f.grid->dragFlags(), 0);
    EXPECT_EQ(f.grid->selectedZone().get(), high.get());
    EXPECT_EQ(f.grid->currentLayer().get(), soft);
    EXPECT_EQ(f.posted["SNSynthLayerSelectionChanged"], 1);
    f.release(centre(f.rectOf(hard)));
}

TEST(KMSynthGridEditingView, ARemovedLayerReadsAsNone)
{
    GridWindow f;
    ASSERT_TRUE(f.grid && f.layers.size() == 2u);
    {
        UXRef<SNSynthLayerWrapper> detached = SNSynthLayerWrapper::layerWrapperWithSN(f.unit.get(), f.layers[0]->objectID());
        f.grid->setSelectedLayer(detached.get());
        EXPECT_EQ(f.grid->selectedLayer().get(), detached.get());
    }
    EXPECT_FALSE(f.grid->selectedLayer());
    f.press(UXMakePoint(100, 100)); // neither the press nor the drawing touches the freed layer
    f.release(UXMakePoint(100, 100));
    f.driver.advance(0);
}

TEST(KMSynthGridEditingView, PixelsAtScaleOneAndTwo)
{
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        GridWindow f(scale);
        ASSERT_TRUE(f.grid && f.layers.size() == 2u);
        f.layers[0]->setKeyRange({0, 40});
        f.layers[0]->setVelocityRange({0, 60});
        f.layers[1]->setKeyRange({80, 20});
        f.layers[1]->setVelocityRange({70, 50});
        const auto near = [](UITestDriver::RGBA c, double r, double g, double b) {
            return std::fabs(c.r - r) < 0.02 && std::fabs(c.g - g) < 0.02 && std::fabs(c.b - b) < 0.02;
        };
        const double dark = 1.0 / 3;
        // No current layer: only the background and lines.
        const UXRect hard = f.rectOf(f.layers[1].get());
        UITestDriver::RGBA c = f.at(UXMidX(hard) + 0.25, UXMidY(hard) + 12.25);
        EXPECT_TRUE(near(c, dark, dark, dark)) << c.r << " " << c.g << " " << c.b;

        f.grid->setSelectedLayer(f.layers[0].get());
        const UXRect soft = f.rectOf(f.layers[0].get());
        c = f.at(UXMidX(soft) + 0.25, UXMidY(soft) + 12.25); // the current layer, off its label
        EXPECT_TRUE(near(c, 0.84 * 0.7 + dark * 0.3, 0.79 * 0.7 + dark * 0.3, 0.11 * 0.7 + dark * 0.3))
            << c.r << " " << c.g << " " << c.b;
        c = f.at(UXMidX(hard) + 0.25, UXMidY(hard) + 12.25); // another layer
        EXPECT_TRUE(near(c, 0.36 * 0.3 + dark * 0.7, 0.77 * 0.3 + dark * 0.7, 0.36 * 0.3 + dark * 0.7))
            << c.r << " " << c.g << " " << c.b;
        c = f.at(UXMaxX(soft) - 0.5, UXMidY(soft) + 12.25); // the yellow border of the current one
        EXPECT_TRUE(c.r > 0.8 && c.g > 0.8 && c.b < 0.3) << c.r << " " << c.g << " " << c.b;
        c = f.at(650.25, f.grid->locationForVelocity(64)); // a grey velocity line outside items
        EXPECT_TRUE(c.r > dark + 0.05 && c.r < 0.6) << c.r;
    }
}

TEST(KMSynthGridEditingView, WideItemsAreLabelledAcrossAndTallNarrowOnesUpwards)
{
    GridWindow f;
    ASSERT_TRUE(f.grid && f.layers.size() == 2u);
    SNSynthLayerWrapper* wide = f.layers[0].get();
    SNSynthLayerWrapper* tall = f.layers[1].get();
    wide->setName(UXStr("WWWWWWWWWW").get());
    tall->setName(UXStr("WWWWWWWWWW").get());
    wide->setKeyRange({0, 60});
    wide->setVelocityRange({0, 20});
    tall->setKeyRange({80, 0});
    tall->setVelocityRange({0, 127});
    f.grid->setSelectedLayer(wide);
    f.driver.advance(0);
    UXRef<UXGraphicsContext> shot = f.driver.snapshot(f.window.get());
    // Text pixels (near black) of an item, counted apart by their distance from its centre.
    struct Ink {
        int nearRows = 0, farRows = 0, nearColumns = 0, farColumns = 0;
    };
    const auto ink = [&](UXRect r) {
        Ink found;
        const UXPoint c = centre(r);
        for (double y = r.origin.y + 1.5; y < UXMaxY(r) - 1; y += 1)
            for (double x = r.origin.x + 1.5; x < UXMaxX(r) - 1; x += 1) {
                const UITestDriver::RGBA p = UITestDriver::pixel(shot.get(), f.window.get(), f.inWindow(UXMakePoint(x, y)));
                if (!(p.r < 0.2 && p.g < 0.2 && p.b < 0.2))
                    continue;
                (std::fabs(y - c.y) <= 6 ? found.nearRows : found.farRows)++;
                (std::fabs(x - c.x) <= 6 ? found.nearColumns : found.farColumns)++;
            }
        return found;
    };
    const Ink across = ink(f.rectOf(wide));
    EXPECT_GT(across.nearRows, 20);
    EXPECT_EQ(across.farRows, 0) << "a wide item's label stays on its middle rows";
    EXPECT_GT(across.farColumns, 20);
    const Ink upwards = ink(f.rectOf(tall));
    EXPECT_GT(upwards.farRows, 20) << "a tall narrow item's label runs along its height";
    EXPECT_EQ(upwards.farColumns, 0);
}

TEST(KMSynthGridEditingView, AnItemReachingPastTheLastShownNoteIsLabelledInsideTheGrid)
{
    // 900 points of small keys show notes 0 to about 90: layer 0 spans C4 to G9, its middle
    // lies past the grid's right edge.
    GridWindow f;
    ASSERT_TRUE(f.grid && f.layers.size() == 2u);
    SNSynthLayerWrapper* wide = f.layers[0].get();
    wide->setKeyRange({60, 67});
    wide->setVelocityRange({0, 40});
    f.layers[1]->setVelocityRange({100, 27});
    ASSERT_GT(UXMidX(f.rectOf(wide)), UXMaxX(f.grid->bounds()));
    f.grid->setSelectedLayer(wide);
    UXLayoutCheck::setEnabled(true);
    UXLayoutCheck::takeRecords();
    f.grid->setNeedsDisplay(true);
    f.driver.advance(0);
    std::vector<UXLayoutRecord> records = UXLayoutCheck::takeRecords();
    UXLayoutCheck::setEnabled(false);
    for (const UXLayoutRecord& record : records)
        ADD_FAILURE() << record.description();
    // The name sits in the middle of the item's shown part.
    const UXRect shown = UXIntersectionRect(f.rectOf(wide), f.grid->bounds());
    int ink = 0;
    UXRef<UXGraphicsContext> shot = f.driver.snapshot(f.window.get());
    for (double y = UXMidY(shown) - 5; y <= UXMidY(shown) + 5; y += 1)
        for (double x = UXMidX(shown) - 20; x < UXMidX(shown) + 20; x += 1) {
            const UITestDriver::RGBA p = UITestDriver::pixel(shot.get(), f.window.get(), f.inWindow(UXMakePoint(x, y)));
            ink += p.r < 0.2 && p.g < 0.2 && p.b < 0.2;
        }
    EXPECT_GT(ink, 4);
}
