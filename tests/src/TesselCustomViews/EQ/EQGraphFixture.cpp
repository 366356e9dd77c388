/*
 * Builds the stage for the EQ graph tests: a simulated unit, an editor view that owns it, and a
 * window holding the editor and the graph. A parameter change posted by the graph reaches the
 * editor through the notification centre; the editor sets the unit and, while `echo` is on, hands
 * the value read back to the graph. The editor also records the graph's notifications, which the
 * fixture filters by name or decodes into ID and value maps. installGraph has to run before the
 * graph is used, since it sets the axes and connects the editor.
 */
#include "tests/src/TesselCustomViews/EQ/EQGraphFixture.h"

#include "platform/base/UXArray.h"
#include "platform/runloop/UXNotification.h"

namespace eqtest {

namespace {

SNSimulatedParameter parameter(uint32_t id, const char* name, float min, float max, float value,
                               std::vector<std::string> names = {})
{
    SNSimulatedParameter p;
    p.id = id;
    p.name = name;
    p.minValue = min;
    p.maxValue = max;
    p.defaultValue = value;
    p.valueNames = std::move(names);
    return p;
}

// The unit's rows are stored in the caller's table and the result points into it, so the table
// must outlive the pointer and stay unchanged while the pointer is used. An ID the unit does not
// have gives null.
const SNSimulatedParameter* row(const PeakUnit* unit, uint32_t id, std::vector<SNSimulatedParameter>& table)
{
    table = unit->parameters();
    for (const SNSimulatedParameter& p : table)
        if (p.id == id)
            return &p;
    return nullptr;
}

} // namespace

bool PeakUnit::init()
{
    // Tests lean on these defaults: without a setValue, kFreq is 1000 Hz, kGain 0 dB and kFreq3
    // 1500 Hz. Only kType carries value names, one for each of its values 0, 1 and 2.
    return SNSimulatedUnit::init(
        "peak", {parameter(kFreq, "Frequency", 40, 20000, 1000), parameter(kGain, "Gain", -20, 20, 0),
                 parameter(kQ, "Q", 0.1f, 10, 1), parameter(kCents, "Width", 10, 4800, 1200),
                 parameter(kOctaves, "Bandwidth", 0.05f, 4, 1),
                 parameter(kType, "Type", 0, 2, 0, {"Low shelf", "Low pass", "High pass"}),
                 parameter(kFreq2, "Frequency 2", 20, 20000, 5000), parameter(kGain2, "Gain 2", -20, 20, 0),
                 parameter(kFreq3, "Frequency 3", 20, 20000, 1500)});
}

// An override wins over the box for its bin index, whatever the bin's frequency. Both box ends are
// included: a bin at exactly 2000 Hz gets `peak`, one at 2001 Hz gets `flat`. Only magnitudes are
// written, so the frequencies must be filled in before the call.
SNStatus PeakUnit::frequencyResponse(SoundNodeFrequencyResponseBin* bins, uint32_t count)
{
    lastCount = count;
    for (uint32_t i = 0; i < count; ++i) {
        auto it = overrides.find(i);
        if (it != overrides.end())
            bins[i].mMagnitude = it->second;
        else
            bins[i].mMagnitude = bins[i].mFrequency >= 1000 && bins[i].mFrequency <= 2000 ? peak : flat;
    }
    return kSNNoErr;
}

bool TestEditor::initWithFrame(UXRect frame)
{
    if (!UXView::initWithFrame(frame))
        return false;
    unit = UX::make<PeakUnit>();
    buffer.assign(kSNFrequencyResponseBinCount, {0.0, 0.0});
    return unit != nullptr;
}

UXRef<UXString> TestEditor::parameterName(uint32_t parameter)
{
    std::vector<SNSimulatedParameter> table;
    const SNSimulatedParameter* p = row(unit, parameter, table);
    return UXStr(p ? p->name : "");
}

UXRef<UXString> TestEditor::parameterLabel(uint32_t parameter)
{
    return parameterName(parameter);
}

UXRef<UXString> TestEditor::parameterUnitLabel(uint32_t parameter)
{
    return UXStr(parameter == kFreq || parameter == kFreq2 || parameter == kFreq3 ? "Hz" : parameter == kGain ? "dB" : "");
}

float TestEditor::parameterValue(uint32_t parameter)
{
    float value = 0;
    // A missing parameter and a failed read both come back as 0, so a 0 from here does not prove
    // that the unit holds 0.
    if (parameter == kSNNoParameter || SoundNodeGetParameter(unit, parameter, kSNScope_Global, 0, &value) != 0)
        return 0;
    return value;
}

float TestEditor::parameterMinValue(uint32_t parameter)
{
    std::vector<SNSimulatedParameter> table;
    const SNSimulatedParameter* p = row(unit, parameter, table);
    return p ? p->minValue : 0;
}

float TestEditor::parameterMaxValue(uint32_t parameter)
{
    std::vector<SNSimulatedParameter> table;
    const SNSimulatedParameter* p = row(unit, parameter, table);
    return p ? p->maxValue : 0;
}

int32_t TestEditor::parameterWidthType(uint32_t parameter)
{
    switch (parameter) {
    case kQ:
        return kSNWidthTypeQ;
    case kCents:
        return kSNWidthTypeCents;
    case kOctaves:
        return kSNWidthTypeOctaves;
    default:
        return kSNWidthTypeNone;
    }
}

UXRef<UXArray> TestEditor::parameterStringValues(uint32_t parameter)
{
    std::vector<SNSimulatedParameter> table;
    const SNSimulatedParameter* p = row(unit, parameter, table);
    UXRef<UXMutableArray> names = UXMutableArray::array();
    if (p)
        for (const std::string& name : p->valueNames)
            names->addObject(UXStr(name));
    return names;
}

// The editor keeps a plain pointer and does not own the graph. Both observers are limited to this
// graph as sender; the one with a null name receives parameter changes too, so a change is both
// applied and recorded.
void TestEditor::observe(OrvaneEQGraphView* observed)
{
    graph = observed;
    UXNotificationCenter* center = UXNotificationCenter::defaultCenter();
    center->addObserver(this, &TestEditor::parameterChanged, EQV_ParameterChangedNotification(), observed);
    center->addObserver(this, &TestEditor::anyNotification, nullptr, observed);
}

void TestEditor::parameterChanged(UXNotification* notification)
{
    UXDictionary* info = notification->userInfo();
    if (!info)
        return;
    // One notice may carry several parameters, such as frequency and gain from a single knob drag.
    // The echo reads the value back from the unit instead of passing `v`, so the graph sees what
    // the unit really holds.
    for (const auto& [key, value] : *info) {
        uint32_t id = dynamic_cast<UXNumber*>(key.get())->unsignedIntValue();
        float v = dynamic_cast<UXNumber*>(value.get())->floatValue();
        SoundNodeSetParameter(unit, id, kSNScope_Global, 0, v, 0);
        if (echo && graph)
            graph->parameterValueChanged(this, id, parameterValue(id));
    }
}

void TestEditor::anyNotification(UXNotification* notification)
{
    notices.push_back({notification->name()->UTF8String(), notification->userInfo()});
}

void TestEditor::refreshCurve()
{
    // Needs observe() to have set `graph`. The size is passed in bytes, not bins, and a failed
    // read turns the curve off rather than plotting bins the unit did not fill.
    SoundNodeFrequencyResponseBin* bins = graph->prepareDataForDrawing(buffer.data());
    uint32_t size = kEQFrequencyResponseBufferBytes;
    SNStatus status = SoundNodeGetProperty(unit, kSNProperty_FrequencyResponse, kSNScope_Global, 0, bins, &size);
    if (status == kSNNoErr)
        graph->plotData(bins);
    else
        graph->disableGraphCurve();
}

void EQGraphTest::SetUp()
{
    window = driver.makeWindow(UXMakeRect(200, 200, 452, 218), UXWindowStyleMaskBorderless);
    window->setBackgroundColor(UXColor::blackColor());
    editor = UX::makeWithFrame<TestEditor>(UXMakeRect(0, 0, 452, 218));
    ASSERT_TRUE(editor);
    window->contentView()->addSubview(editor);
    installGraph(UX::makeWithFrame<OrvaneEQGraphView>(UXMakeRect(0, 0, 452, 218)));
    ASSERT_TRUE(graph);
}

void EQGraphTest::installGraph(UXRef<OrvaneEQGraphView> newGraph)
{
    // The old graph is shut down and its observers are removed while the pointer still names it,
    // because they are looked up by sender.
    if (graph) {
        graph->cleanup();
        UXNotificationCenter::defaultCenter()->removeObserver(editor, nullptr, graph);
        graph->removeFromSuperview();
    }
    graph = newGraph;
    if (!graph)
        return;
    editor->addSubview(graph);
    // Plain colours make the pixels predictable: opaque black fill, no grid, no labels.
    graph->setGraphFillColor(UXColor::colorWithDeviceRed(0, 0, 0, 1));
    AxisSettings* x = graph->xAxisSettings();
    x->setLogBase(2);
    x->setGridLineCount(9);
    x->setMinValue(20);
    // 20 × 2^10 = 20480, so the axis spans exactly ten octaves and a 400 px frame gives each a
    // whole 40 px.
    x->setMaxValue(20480);
    x->setMinAllowedValue(20);
    x->setMaxAllowedValue(20480);
    x->setMajorLineColor(nullptr);
    x->setMinorLineColor(nullptr);
    x->setSuppressLabels(true);
    AxisSettings* y = graph->yAxisSettings();
    y->setMinValue(-20);
    y->setMaxValue(20);
    y->setMinAllowedValue(-20);
    y->setMaxAllowedValue(20);
    y->setGridLineCount(3);
    y->setMajorLineColor(nullptr);
    y->setCenterLineColor(nullptr);
    y->setSuppressLabels(true);
    graph->updateGraphFrame();
    // Observing starts last, so notices posted while the axes are being set do not enter the
    // record.
    editor->observe(graph);
}

void EQGraphTest::TearDown()
{
    // A test may already have released its graph, which leaves nothing to clean up here.
    if (graph)
        graph->cleanup();
}

std::vector<Notice> EQGraphTest::noticesNamed(UXString* name) const
{
    std::vector<Notice> result;
    for (const Notice& notice : editor->notices)
        if (notice.name == name->UTF8String())
            result.push_back(notice);
    return result;
}

std::vector<std::map<uint32_t, float>> EQGraphTest::parameterChanges() const
{
    std::vector<std::map<uint32_t, float>> result;
    for (const Notice& notice : noticesNamed(EQV_ParameterChangedNotification())) {
        // A notice without user info still adds an empty map, so the size of the result counts
        // posts, not parameters.
        std::map<uint32_t, float> change;
        if (notice.info)
            for (const auto& [key, value] : *notice.info)
                change[dynamic_cast<UXNumber*>(key.get())->unsignedIntValue()] =
                    dynamic_cast<UXNumber*>(value.get())->floatValue();
        result.push_back(change);
    }
    return result;
}

// Plays a change made outside the graph: the unit is set directly and the graph is told
// afterwards, whether or not `echo` is on.
void EQGraphTest::setValue(uint32_t parameter, float value)
{
    SoundNodeSetParameter(editor->unit, parameter, kSNScope_Global, 0, value, 0);
    graph->parameterValueChanged(editor, parameter, editor->parameterValue(parameter));
}

float EQGraphTest::valueOf(uint32_t parameter) const
{
    return editor->parameterValue(parameter);
}

UITestDriver::RGBA EQGraphTest::at(double x, double y)
{
    // Drawing is forced first so that the pixel shows the state just set.
    graph->display();
    return driver.pixelAt(window, UXMakePoint(x, y));
}

bool isCurveFill(const UITestDriver::RGBA& c)
{
    // The gradient (0.31, 0.37, 0.73) over black, at any of its alphas (1.0 … 0.2).
    return c.b > 0.1 && c.b > c.r * 1.8 && c.b > c.g * 1.6;
}

} // namespace eqtest
