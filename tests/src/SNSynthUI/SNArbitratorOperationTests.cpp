// The arbitrator's untyped-key operations against the sampler unit: mappings, the part name,
// connection info and curves, instrument loading, voices and outputs, and their failure lines.

#include "tests/src/SNSynthUI/SamplerArbitratorFixture.h"

#include "platform/base/UXAssertionHandler.h"
#include "platform/base/UXURL.h"
#include "platform/soundnode/SoundNode.h"
#include "src/SNSynthUI/SNSynthException.h"

#include <nlohmann/json.hpp>

namespace {

TEST_F(SamplerArbitratorTest, MappingIDsByIndexAndTheReportPastTheEnd)
{
    UXScopedAssertionHandler assertions;
    const uint32_t count = arbitrator->numParameterMappings();
    ASSERT_EQ(count, 2u) << "the default instrument maps two parameters";
    uint32_t ids[2] = {};
    // The lookups run inside the entry point because a failure ends them early; it answers true
    // only when the body ran through.
    EXPECT_TRUE(SNSynthEntryPoint([&] {
        ids[0] = arbitrator->paramIDOfParameterMappingAtIndex(0);
        ids[1] = arbitrator->paramIDOfParameterMappingAtIndex(1);
    }));
    EXPECT_EQ(ids[0], 1000u);
    EXPECT_EQ(ids[1], 1001u);
    // With two mappings the valid indexes are 0 and 1, so the count itself is the first one out of
    // range.
    EXPECT_FALSE(SNSynthEntryPoint([&] { arbitrator->paramIDOfParameterMappingAtIndex(count); }));
    ASSERT_EQ(assertions.failures().size(), 1u);
    EXPECT_EQ(assertions.failures()[0].description, "Index out of bounds");

    unit->injectFailure(SNSimulatedCall::GetPropertyInfo, 4106, failingWith(kSNErr_InvalidProperty));
    // Here the failed info read just gives 0 and reports nothing; only the lookup by index below
    // adds a failure, which is why the total at the end is 3.
    EXPECT_EQ(arbitrator->numParameterMappings(), 0u);
    EXPECT_FALSE(SNSynthEntryPoint([&] { arbitrator->paramIDOfParameterMappingAtIndex(0); }));
    // The info read comes before the property read, so its failure has to be cleared for the
    // second error to be reached.
    unit->clearFailures();
    unit->injectFailure(SNSimulatedCall::GetProperty, 4106, failingWith(kSNErr_InvalidProperty));
    EXPECT_FALSE(SNSynthEntryPoint([&] { arbitrator->paramIDOfParameterMappingAtIndex(0); }));
    auto failures = assertions.failures();
    ASSERT_EQ(failures.size(), 3u);
    EXPECT_EQ(failures[1].description, "Error getting property info for kSNSamplerProperty_ParameterMappings");
    EXPECT_EQ(failures[2].description, "Error getting property: kSNSamplerProperty_ParameterMappings");
}

TEST_F(SamplerArbitratorTest, PartNameIsOneEightByteReadOwnedByTheCaller)
{
    UXScopedAssertionHandler assertions;
    arbitrator->setPartName(UXStr("Strings").get());
    UXRef<UXString> name;
    // Drops the calls made by setting the name, so that the count below covers the read alone.
    calls.clear();
    EXPECT_TRUE(SNSynthEntryPoint([&] { name = arbitrator->getPartName(); }));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->UTF8String(), "Strings");
    auto reads = calls.named("SoundNodeGetProperty");
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].id, 4120u);
    EXPECT_EQ(reads[0].scope, 4u);

    arbitrator->setPartName(nullptr);
    // name still holds "Strings" here, so the empty result must come from this read.
    EXPECT_TRUE(SNSynthEntryPoint([&] { name = arbitrator->getPartName(); }));
    EXPECT_FALSE(name) << "an unnamed part answers none";
    EXPECT_TRUE(assertions.failures().empty());

    unit->injectFailure(SNSimulatedCall::GetProperty, 4120, failingWith(kSNErr_InvalidProperty));
    EXPECT_FALSE(SNSynthEntryPoint([&] { arbitrator->getPartName(); }));
    ASSERT_EQ(assertions.failures().size(), 1u);
    EXPECT_EQ(assertions.failures()[0].description, "Error part name");
    unit->injectFailure(SNSimulatedCall::SetProperty, 4120, failingWith(kSNErr_InvalidValue));
    // A failed write is only logged and doesn't end the operation, so it needs no entry point; the
    // failed read above raises an assertion.
    arbitrator->setPartName(UXStr("x").get());
    EXPECT_TRUE(log.contains("Error setting part name: " + std::to_string(kSNErr_InvalidValue)));
}

TEST_F(SamplerArbitratorTest, InstrumentLoadRecordsCarryTypeAndLowBytes)
{
    // No such file exists, so the load fails, but the record handed to the unit is still captured
    // and can be examined.
    UXRef<UXURL> url = UXURL::fileURLWithPath("/nonexistent/bank.sf2");
    arbitrator->setSampleDLSBankURL(url.get(), 0x1FF, 0x102, 0x305);
    const auto* set = written.last(4102);
    ASSERT_TRUE(set);
    ASSERT_EQ(set->bytes.size(), 16u);
    // The eight bytes before these hold the URL pointer. Byte 8 is the type, 1, and the three
    // arguments follow cut to their low byte: 0x1FF to 0xFF, 0x102 to 0x02, 0x305 to 0x05.
    EXPECT_EQ(std::vector<uint8_t>(set->bytes.begin() + 8, set->bytes.begin() + 12),
              (std::vector<uint8_t>{1, 0xFF, 0x02, 0x05}));
    EXPECT_TRUE(log.contains("Setting sample bank instrument failed with error: " + std::to_string(set->status)));

    const SNStatus status = arbitrator->setSampleKVBBankURL(url.get());
    set = written.last(4102);
    ASSERT_TRUE(set);
    // Type 4 with the other three bytes zero, as this load takes no bank or program numbers.
    // Unlike the call above, it also returns the unit's status.
    EXPECT_EQ(std::vector<uint8_t>(set->bytes.begin() + 8, set->bytes.begin() + 12),
              (std::vector<uint8_t>{4, 0, 0, 0}));
    EXPECT_NE(status, kSNNoErr);
    EXPECT_EQ(status, set->status) << "the unit's status is handed back";
    EXPECT_TRUE(log.contains("Setting kvb instrument failed with error: " + std::to_string(status)));
}

TEST_F(SamplerArbitratorTest, OutputChannelsAreSummedOverTheBuses)
{
    std::string error;
    ASSERT_TRUE(unit->runHook("outputBuses", nlohmann::json{{"channels", {1, 2, 2}}}, &error)) << error;
    // Three buses with 1, 2 and 2 channels make 5.
    EXPECT_EQ(arbitrator->numOutputChannels(), 5u);
    unit->injectFailure(SNSimulatedCall::GetProperty, 11, failingWith(kSNErr_InvalidProperty));
    // When the bus count can't be read the sum is 0 and the error goes to the log, so a caller
    // can't tell this from a unit without outputs.
    EXPECT_EQ(arbitrator->numOutputChannels(), 0u);
    EXPECT_TRUE(log.contains("Error getting number of output elements for SoundNode: -10902"));
}

TEST_F(SamplerArbitratorTest, VoicesTransposePanicAndMetersThroughTheirProperties)
{
    arbitrator->setMaxVoiceCount(12);
    EXPECT_EQ(arbitrator->maxVoiceCount(), 12u);
    arbitrator->setTranspose(-5);
    EXPECT_EQ(arbitrator->transpose(), -5);
    // Sounds a note first, so that the zero after panic means voices were stopped and not that
    // none had been playing.
    arbitrator->startNote(60, 100);
    EXPECT_GT(arbitrator->numVoices(), 0u);
    arbitrator->panic();
    EXPECT_EQ(written.lastValue<uint32_t>(4111), 1u);
    EXPECT_EQ(arbitrator->numVoices(), 0u);

    calls.clear();
    arbitrator->outputLevelForChannelIndex(1);
    auto reads = calls.named("SoundNodeGetParameter");
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].id, 951u);
    unit->injectFailure(SNSimulatedCall::GetParameter, 951, failingWith(kSNErr_InvalidParameter));
    // A failed meter read counts as level 0 and leaves a log line, without ending the operation.
    EXPECT_EQ(arbitrator->outputLevelForChannelIndex(1), 0.0f);
    EXPECT_TRUE(log.contains("error retrieving output level for channel 1: -10903"));
}

TEST_F(SamplerArbitratorTest, ConnectionInfoKeepsTheIDsWhenTheReadFails)
{
    unit->injectFailure(SNSimulatedCall::GetProperty, 4113, failingWith(kSNErr_InvalidValue));
    const SNSamplerConnectionInfo info = arbitrator->connectionInfoForConnectionWithSource(301, 0x50000000);
    // Both IDs come from the arguments and survive the failed read; the fields the unit would have
    // filled stay zero or null.
    EXPECT_EQ(info.sourceID, 301u);
    EXPECT_EQ(info.destinationID, 0x50000000u);
    EXPECT_EQ(info.maximumLimit, 0.0f);
    EXPECT_EQ(info.unitsText, nullptr);
    EXPECT_TRUE(log.contains("error getting connection info: " + std::to_string(kSNErr_InvalidValue)));

    // The call gets a bare pointer and no length, so the caller has to provide all
    // kSNSamplerCurveBinCount bins.
    std::vector<SNSamplerCurveBin> bins(kSNSamplerCurveBinCount);
    EXPECT_FALSE(arbitrator->getConnectionCurveForData(bins.data(), 0x6FFFFFFF)) << "no such connection";
}

} // namespace
