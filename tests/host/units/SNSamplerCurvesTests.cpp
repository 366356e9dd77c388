// The sampler unit's connection curves (property 4308) for every transform, inverse and source
// polarity, and its connection info (property 4113) by the destination table.

#include "host/units/SNSamplerUnit.h"
#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/soundnode/SoundNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kSoftConnection = 0x60000000; // LFO 1 → filter cutoff: bipolar
constexpr uint32_t kHardConnection = 0x60000100; // key velocity → gain: unipolar

UXRef<SNSamplerUnit> makeUnit()
{
    // The cast yields null when the name leads to no unit or to one of another class.
    UXRef<SNSimulatedUnit> unit = SNSimulatedUnitCatalog::shared().makeUnit("sampler");
    return UXRef<SNSamplerUnit>(dynamic_cast<SNSamplerUnit*>(unit.get()));
}

// The curve formulas, written out independently of the unit's code.
double expectedY(uint32_t transform, bool inverse, bool bipolar, double x)
{
    // For x = 0.25 the four transforms give 0.25, 0.0625, 0.4375 and 0. The last one is a switch
    // that turns on at exactly 0.5.
    double u = transform == 1 ? x : transform == 2 ? x * x : transform == 3 ? 1 - (1 - x) * (1 - x) : (x >= 0.5 ? 1 : 0);
    // The inversion has to come before the stretch to -1…1, since 1 - u mirrors values in 0…1
    // only. With transform 2 and x = 0.25, u goes from 0.0625 to 0.9375 and the bipolar result is
    // 0.875.
    if (inverse)
        u = 1 - u;
    return bipolar ? 2 * u - 1 : u;
}

} // namespace

TEST(SNSamplerCurvesTest, CurvesFollowTransformInverseAndSourcePolarity)
{
    UXRef<SNSamplerUnit> unit = makeUnit();
    uint32_t size = 0;
    bool writable = true;
    ASSERT_EQ(SoundNodeGetPropertyInfo(unit.get(), 4308, 7, kSoftConnection, &size, &writable), kSNNoErr);
    // Room for 1024 bins of 8 bytes, one float each for x and y.
    EXPECT_EQ(size, 8192u);
    EXPECT_FALSE(writable);
    for (uint32_t connection : {kSoftConnection, kHardConnection})
        for (uint32_t transform = 1; transform <= 4; ++transform)
            for (uint32_t inverse : {0u, 1u})
                for (uint32_t bins : {2u, 100u, 1024u}) {
                    SCOPED_TRACE("connection " + std::to_string(connection) + " transform " + std::to_string(transform) +
                                 " inverse " + std::to_string(inverse) + " bins " + std::to_string(bins));
                    // The same unit serves all 48 combinations, so both settings are written anew
                    // each time and nothing is left over from the round before.
                    ASSERT_EQ(SoundNodeSetProperty(unit.get(), 4303, 7, connection, &transform, 4), kSNNoErr);
                    ASSERT_EQ(SoundNodeSetProperty(unit.get(), 4304, 7, connection, &inverse, 4), kSNNoErr);
                    // No curve reaches 7, so a bin that still holds it was not written.
                    std::vector<SNSamplerCurveBin> curve(1024, SNSamplerCurveBin{7, 7});
                    // The x values run evenly from 0 to 1 with both ends included: two bins give 0
                    // and 1, and 100 bins give steps of 1/99.
                    for (uint32_t i = 0; i < bins; ++i)
                        curve[i].x = float(i) / float(bins - 1);
                    // A negative x ends the list. With all 1024 bins in use there is no room for
                    // it, and the size of the buffer sets the end.
                    if (bins < 1024)
                        curve[bins].x = -1.0f; // the terminator
                    uint32_t offered = 8192;
                    ASSERT_EQ(SoundNodeGetProperty(unit.get(), 4308, 7, connection, curve.data(), &offered), kSNNoErr);
                    const bool bipolar = connection == kSoftConnection;
                    for (uint32_t i = 0; i < bins; ++i) {
                        // The expected value is worked out from the float x in the buffer, so both
                        // sides start from the same rounded number.
                        ASSERT_NEAR(curve[i].y, expectedY(transform, inverse, bipolar, curve[i].x), 1e-6) << "bin " << i;
                        ASSERT_EQ(curve[i].x, float(i) / float(bins - 1)) << "x is the caller's";
                    }
                    // This range starts at the terminator's own bin, whose y must be left alone
                    // too.
                    for (uint32_t i = bins; i < 1024; ++i)
                        ASSERT_EQ(curve[i].y, 7.0f) << "bin " << i << " after the terminator is untouched";
                }
}

TEST(SNSamplerCurvesTest, PitchBendIsBipolarAndAShortBufferTakesFewerBins)
{
    UXRef<SNSamplerUnit> unit = makeUnit();
    const uint32_t bend = kSNSamplerSource_PitchBend;
    // This connection starts out with key velocity, a unipolar source. After the change the curve
    // has to follow the new source, so x = 0 gives -1 and not 0.
    ASSERT_EQ(SoundNodeSetProperty(unit.get(), 4300, 7, kHardConnection, &bend, 4), kSNNoErr);
    SNSamplerCurveBin curve[3] = {{0, 9}, {1, 9}, {0.5f, 9}};
    uint32_t offered = 2 * sizeof(SNSamplerCurveBin); // room for two
    ASSERT_EQ(SoundNodeGetProperty(unit.get(), 4308, 7, kHardConnection, curve, &offered), kSNNoErr);
    // The size comes back as the 16 bytes in use, and the third bin keeps its 9 because it lies
    // beyond them.
    EXPECT_EQ(offered, 16u);
    EXPECT_EQ(curve[0].y, -1.0f);
    EXPECT_EQ(curve[1].y, 1.0f);
    EXPECT_EQ(curve[2].y, 9.0f);
    // Four bytes do not hold even one bin, which is an error and not an empty curve.
    offered = 4;
    EXPECT_EQ(SoundNodeGetProperty(unit.get(), 4308, 7, kHardConnection, curve, &offered), kSNErr_WrongSize);
}

TEST(SNSamplerCurvesTest, ConnectionInfoFollowsTheDestinationTable)
{
    UXRef<SNSamplerUnit> unit = makeUnit();
    struct Case {
        uint32_t component, parameter;
        float minimum, maximum;
        uint32_t unit;
        const char* text;
    } cases[] = {
        {0x50000000, 0x01, -96, 96, 13, nullptr},         {0x50000000, 0x02, -0.5f, 0.5f, 0, nullptr},
        {0x30000000, 0x0B, -12800, 12800, 9, nullptr},     {0x30000000, 0x0C, -1000, 1000, 24, nullptr},
        {0x30000000, 0x0D, 0, 1, 0, "Factor"},             {0x40000000, 0x15, -12800, 12800, 9, nullptr},
        {0x40000000, 0x16, -40, 40, 13, nullptr},          {0x20000000, 0x1F, -10, 10, 21, "Time Octaves"},
        {0x20000000, 0x23, -10, 10, 21, "Time Octaves"},   {0x20000000, 0x24, 0, 1, 0, nullptr},
        {0x20000000, 0x3D, 0, 10, 0, "Factor"},            {0x20000000, 0x41, 0, 10, 0, "Factor"},
        {0x10000001, 0x29, -10, 10, 21, "Time Octaves"},   {0x10000000, 0x2A, -7, 7, 21, "Time Octaves"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("parameter " + std::to_string(c.parameter));
        SNSamplerConnectionInfo info;
        // The struct carries the question as well as the answer: source and destination go in, and
        // the unit fills in the rest. That is why the property is read at scope 0 and element 0.
        info.sourceID = kSNSamplerSource_KeyVelocity;
        // A destination ID joins the component with the parameter shifted up by 20 bits:
        // 0x30000000 with parameter 0x0B gives 0x30B00000, and 0x10000001 with 0x29 gives
        // 0x12900001.
        info.destinationID = c.component | (c.parameter << 20);
        uint32_t size = sizeof info;
        ASSERT_EQ(SoundNodeGetProperty(unit.get(), 4113, 0, 0, &info, &size), kSNNoErr);
        EXPECT_EQ(size, 40u);
        EXPECT_EQ(info.sourceID, uint32_t(kSNSamplerSource_KeyVelocity));
        EXPECT_EQ(info.minimumLimit, c.minimum);
        EXPECT_EQ(info.maximumLimit, c.maximum);
        // In every row the defaults span the full limits, so the table has no columns of its own
        // for them.
        EXPECT_EQ(info.defaultMinimum, c.minimum);
        EXPECT_EQ(info.defaultMaximum, c.maximum);
        EXPECT_EQ(info.unit, c.unit);
        if (c.text) {
            ASSERT_NE(info.unitsText, nullptr);
            EXPECT_EQ(info.unitsText->UTF8String(), c.text) << "lent: nothing to release";
        } else {
            EXPECT_EQ(info.unitsText, nullptr);
        }
    }

    struct Invalid {
        const char* what;
        uint32_t source, destination;
    } invalid[] = {
        {"no destination", 301, 0},
        {"a parameter the filter lacks", 301, 0x40000000 | (0x01 << 20)},
        {"a component that is not there", 301, 0x10000005 | (0x29 << 20)},
        {"a source of another layer", 0x10000100, 0x40000000 | (0x15 << 20)},
        {"an unlisted source", 128, 0x40000000 | (0x15 << 20)},
    };
    for (const Invalid& c : invalid) {
        SNSamplerConnectionInfo info;
        info.sourceID = c.source;
        info.destinationID = c.destination;
        // These two values are marks: if they survive the refused call, the unit checked the IDs
        // before it wrote to the buffer.
        info.minimumLimit = 5;
        info.unit = 77;
        uint32_t size = sizeof info;
        EXPECT_EQ(SoundNodeGetProperty(unit.get(), 4113, 0, 0, &info, &size), kSNErr_InvalidValue) << c.what;
        EXPECT_EQ(info.minimumLimit, 5.0f) << c.what << ": the buffer is untouched";
        EXPECT_EQ(info.unit, 77u) << c.what;
    }
}
