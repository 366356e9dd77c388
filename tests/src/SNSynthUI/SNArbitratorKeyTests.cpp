// The arbitrator's keyed traffic against the sampler unit: keys and their parser, the registry and
// its unit events, dispatch, reads and writes of parameters and 4-byte properties, gestures.

#include "tests/src/SNSynthUI/SamplerArbitratorFixture.h"

#include "platform/base/UXAssertionHandler.h"
#include "platform/base/UXLocale.h"
#include "platform/soundnode/SoundNode.h"
#include "src/SNSynthUI/SNParamInfoWrapper.h"
#include "src/SNSynthUI/SNSynthException.h"
#include "src/utility/KMUnitParameter.h"

#include <nlohmann/json.hpp>

#include <cstring>
#include <optional>

namespace {

// One text and what the parser must make of it; nullopt means no wrapper at all, as opposed to a
// wrapper of zeros.
struct KeyCase {
    const char* text;
    std::optional<std::tuple<bool, uint32_t, uint32_t, uint32_t>> wrapper; // isParameter, id, scope, element
};

TEST(SNEventKeyParser, ReadsKindAndThreeFieldsOrNothing)
{
    // The cases fix the parser's edges. "Xyz" counts as a parameter, a fourth field and trailing
    // words are ignored, and a field that is no number reads as 0. Fields are read as signed
    // 32-bit numbers held to their range, then kept as unsigned: 9999999999 becomes 2147483647,
    // -9999999999 becomes 0x80000000 and -1 becomes 0xFFFFFFFF.
    const KeyCase cases[] = {
        {"Param 900:0:0", std::make_tuple(true, 900u, 0u, 0u)},
        {"Prop 4171:7:536871170", std::make_tuple(false, 4171u, 7u, 536871170u)},
        {"Xyz 1:2:3", std::make_tuple(true, 1u, 2u, 3u)},
        {"Prop 4106", std::nullopt},
        {"Prop", std::nullopt},
        {"", std::nullopt},
        {"Prop 1:2:3:4 more", std::make_tuple(false, 1u, 2u, 3u)},
        {"Prop 4294967295:9999999999:-9999999999", std::make_tuple(false, 2147483647u, 2147483647u, 0x80000000u)},
        {"Param -1:+5:x", std::make_tuple(true, 0xFFFFFFFFu, 5u, 0u)},
    };
    for (const KeyCase& c : cases) {
        UXRef<SNEventWrapper> w = SNEventWrapper::SNEventWrapperWithKeyString(UXStr(c.text).get());
        if (!c.wrapper) {
            EXPECT_FALSE(w) << c.text;
            // Without a wrapper there are no fields to compare, and the checks below would go
            // through a null reference.
            continue;
        }
        ASSERT_TRUE(w) << c.text;
        auto [isParameter, id, scope, element] = *c.wrapper;
        EXPECT_EQ(w->isParameter(), isParameter) << c.text;
        EXPECT_EQ(w->eventID(), id) << c.text;
        EXPECT_EQ(w->scope(), scope) << c.text;
        EXPECT_EQ(w->element(), element) << c.text;
    }
}

TEST(SNEventKeyParser, WrapperAndUnitEventMakeTheSameKey)
{
    // 0x20000102 is 536870912 + 258 = 536871170, the decimal form that the key text carries.
    UXRef<SNEventWrapper> element = UX::make<SNEventWrapper>(4171u, 7u, 0x20000102u, false);
    EXPECT_EQ(element->description()->UTF8String(), "Prop 4171:7:536871170");
    const SoundNodeEvent event = SNMakePropertyEvent(nullptr, 4171, 7, 0x20000102);
    // Both ways of making a key must give the same text, because a unit event finds its handlers
    // by the key they were filed under.
    EXPECT_EQ(SNEventWrapper::SNEventWrapperWithSoundNodeEvent(&event)->key(), element->key());
    EXPECT_TRUE(element->copy()->isEqual(element.get()));
    // A wrapper made from a number alone is a parameter in scope 0, element 0.
    EXPECT_EQ(UX::make<SNEventWrapper>(900u)->key(), "Param 900:0:0");
    // adopt takes over the reference that new gives, in place of adding a second one.
    UXRef<SNParamInfoWrapper> info = UXRef<SNParamInfoWrapper>::adopt(new SNParamInfoWrapper());
    info->initWithParameterID(903);
    // For the parameter info the description is a readable sentence, not the key text that the
    // plain event wrapper gives.
    EXPECT_EQ(info->description()->UTF8String(), "Parameter 903, scope: 0 element: 0");
}

UXRef<SNEventWrapper> param(uint32_t id) { return UX::make<SNEventWrapper>(id); }
UXRef<SNEventWrapper> prop(uint32_t id, uint32_t scope = 0, uint32_t element = 0)
{
    // The last argument, false, makes it a property; the one-argument form in param makes a
    // parameter.
    return UX::make<SNEventWrapper>(id, scope, element, false);
}

// The (event type, object class) of each listener registration call of that name, in order.
std::vector<std::pair<uint32_t, std::string>> registrations(const SNCallRecorder& calls, const char* name)
{
    std::vector<std::pair<uint32_t, std::string>> found;
    for (const SNCallRecord& r : calls.named(name))
        found.push_back({r.eventType, r.sender});
    return found;
}

TEST_F(SamplerArbitratorTest, AHandlerFiledTwiceIsListedOnceAndTheUnitEventsAreAddedOnce)
{
    auto handler = UX::make<RecordingHandler>();
    UXRef<UXString> key = arbitrator->registerHandler(handler.get(), param(900).get());
    ASSERT_TRUE(key);
    EXPECT_EQ(key->UTF8String(), "Param 900:0:0");
    // The second filing answers the same key as the first, so a caller can't tell from the result
    // that the handler was already there.
    EXPECT_EQ(arbitrator->registerHandler(handler.get(), param(900).get())->UTF8String(), "Param 900:0:0");
    EXPECT_EQ(arbitrator->handlersForKey(key.get()).size(), 1u);
    // One parameter key needs three event types, in this order: gesture begin (1), gesture end (2)
    // and value change (0). The list would hold six entries if the second filing had added them
    // again.
    const std::vector<std::pair<uint32_t, std::string>> expected = {
        {1, "SNArbitrator"}, {2, "SNArbitrator"}, {0, "SNArbitrator"}};
    EXPECT_EQ(registrations(calls, "SNEventListenerAddEventType"), expected);

    calls.clear();
    arbitrator->registerHandler(handler.get(), prop(4106).get());
    // A property key needs the one event type 3, and that call names no object, hence the empty
    // class name.
    const std::vector<std::pair<uint32_t, std::string>> property = {{3, ""}};
    EXPECT_EQ(registrations(calls, "SNEventListenerAddEventType"), property);
    EXPECT_FALSE(arbitrator->registerHandler(UX::make<SNEventWrapper>(1u).get(), param(1).get()))
        << "an object that is no handler is not filed";
}

// Follows one key through its life: two handlers, then one, then none. The unit events stay
// registered while a handler is left and go with the last one.
TEST_F(SamplerArbitratorTest, TwoHandlersHearEveryEventInOrderUntilTheLastLeaves)
{
    auto first = UX::make<RecordingHandler>(), second = UX::make<RecordingHandler>();
    std::vector<std::string> order;
    first->onValue = [&] { order.push_back("first"); };
    second->onValue = [&] { order.push_back("second"); };
    UXRef<UXString> key = arbitrator->registerHandler(first.get(), param(900).get());
    arbitrator->registerHandler(second.get(), param(900).get());

    ASSERT_EQ(unit->automateParameter(900, 0, 0, 0.25f), kSNNoErr);
    // The event reaches the handlers only as time advances; the automation call itself just queues
    // it.
    advance(0.1);
    // Handlers are called in the order they were filed.
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    ASSERT_EQ(second->heard.size(), 1u);
    EXPECT_EQ(second->heard[0], "value Param 900:0:0 0.250000");

    arbitrator->removeHandler(first.get(), key.get());
    unit->automateParameter(900, 0, 0, 0.5f);
    advance(0.1);
    // The count for the removed handler stays at 1 while the other goes to 2, so removing one of
    // two leaves the key working.
    EXPECT_EQ(first->heard.size(), 1u);
    EXPECT_EQ(second->heard.size(), 2u);

    calls.clear();
    arbitrator->removeHandler(first.get(), key.get()); // not the one filed: the key still goes
    EXPECT_TRUE(arbitrator->registeredKeys().empty());
    // The three types are taken off in the order in which they were added.
    const std::vector<std::pair<uint32_t, std::string>> expected = {
        {1, "SNArbitrator"}, {2, "SNArbitrator"}, {0, "SNArbitrator"}};
    EXPECT_EQ(registrations(calls, "SNEventListenerRemoveEventType"), expected);
    unit->automateParameter(900, 0, 0, 0.75f);
    advance(0.1);
    // Still 2: the change to 0.75 no longer reaches a handler whose key has gone.
    EXPECT_EQ(second->heard.size(), 2u);
}

TEST_F(SamplerArbitratorTest, AHandlerRemovingItselfDuringDispatchLetsTheOthersHearThatEvent)
{
    auto leaving = UX::make<RecordingHandler>(), staying = UX::make<RecordingHandler>();
    UXRef<UXString> key = arbitrator->registerHandler(leaving.get(), param(903).get());
    arbitrator->registerHandler(staying.get(), param(903).get());
    // The handler takes itself off the list while that list is being served. A loop over the live
    // list could skip the next handler, as staying would move into the freed place.
    leaving->onValue = [&] { arbitrator->removeHandler(leaving.get(), key.get()); };
    const SoundNodeEvent event = SNMakeParameterEvent(kSNEvent_ParameterValueChange, unit.get(), 903);
    // Calling the listener directly delivers the event at once, so no time has to pass before the
    // checks.
    arbitrator->priv_eventListener(nullptr, &event, 0.5f);
    EXPECT_EQ(leaving->heard.size(), 1u);
    EXPECT_EQ(staying->heard.size(), 1u);
    // The key survives with the remaining handler, which shows that the removal did take effect
    // during the dispatch.
    EXPECT_EQ(arbitrator->handlersForKey(key.get()), (std::vector<UXObject*>{staying.get()}));
}

TEST_F(SamplerArbitratorTest, EachEventTypeReachesItsReceivingOperation)
{
    auto handler = UX::make<RecordingHandler>();
    arbitrator->registerHandler(handler.get(), param(902).get());
    arbitrator->registerHandler(handler.get(), prop(4171, 7, 0x20000102).get());
    // Each case is an event and the one line the handler must record; a null pointer means that it
    // must hear nothing. Type 5 has no receiving operation, and parameter 903 has no key filed.
    const struct {
        SoundNodeEvent event;
        const char* heard;
    } cases[] = {
        {SNMakeParameterEvent(0, unit.get(), 902), "value Param 902:0:0 1.500000"},
        {SNMakeParameterEvent(1, unit.get(), 902), "begin Param 902:0:0"},
        {SNMakeParameterEvent(2, unit.get(), 902), "end Param 902:0:0"},
        {SNMakePropertyEvent(unit.get(), 4171, 7, 0x20000102), "property Prop 4171:7:536871170 1.500000"},
        {SNMakeParameterEvent(5, unit.get(), 902), nullptr},
        {SNMakeParameterEvent(0, unit.get(), 903), nullptr}, // no key
    };
    for (const auto& c : cases) {
        // One handler serves all the cases, so the lines of the case before have to go first.
        handler->heard.clear();
        // The value 1.5 goes in with every event, but the gesture lines show none: begin and end
        // hand on the key alone.
        arbitrator->priv_eventListener(nullptr, &c.event, 1.5f);
        if (c.heard)
            EXPECT_EQ(handler->heard, std::vector<std::string>{c.heard});
        else
            EXPECT_TRUE(handler->heard.empty()) << c.event.mEventType;
    }
}

TEST_F(SamplerArbitratorTest, AParameterWithValueTextsHandsOnTheTextsLeadingNumber)
{
    std::string error;
    // The hook gives parameter 900 value texts. From then on the handler gets the number read back
    // from the text, not the raw value: 0.123 is shown as "0.12" and arrives as 0.12.
    ASSERT_TRUE(unit->runHook("parameterTexts", nlohmann::json{{"parameter", 900}}, &error)) << error;
    auto handler = UX::make<RecordingHandler>();
    UXRef<UXString> key = arbitrator->registerHandler(handler.get(), param(900).get());
    const SoundNodeEvent event = SNMakeParameterEvent(0, unit.get(), 900);
    arbitrator->priv_eventListener(nullptr, &event, 0.123f);
    ASSERT_EQ(handler->heard.size(), 1u);
    EXPECT_EQ(handler->heard[0], "value Param 900:0:0 0.120000") << "the unit's text is \"0.12\"";

    // In a comma locale the fraction survives the read.
    const UXLocale comma = UXLocale::named("de_DE.UTF-8").value_or(UXLocale(",", ".", {3}));
    // If the named locale isn't installed, one built by hand with a decimal comma and groups of
    // three is used. It stays in force to the end of the test, so "0,5 dB" below is read as 0.5
    // under the same rules.
    UXScopedLocale scoped(comma);
    handler->heard.clear();
    arbitrator->priv_eventListener(nullptr, &event, 0.456f);
    ASSERT_EQ(handler->heard.size(), 1u);
    // 0.456 is rounded to two places by the text and arrives as 0.46; a read that stopped at the
    // comma would give 0.
    EXPECT_EQ(handler->heard[0], "value Param 900:0:0 0.460000");
    EXPECT_FLOAT_EQ(SNLeadingNumberOfText(UXStr("0,5 dB").get()), 0.5f);
    EXPECT_FLOAT_EQ(SNLeadingNumberOfText(UXStr("dB").get()), 0.0f);
}

TEST(SNLeadingNumber, ReadsTheNumberTheTextBeginsWith)
{
    // Leading spaces and a sign are accepted and whatever follows the number is ignored. A text
    // without a number, a lone "-" included, gives 0, so a caller can't tell "Off" from a true
    // zero.
    const std::pair<const char*, float> cases[] = {
        {"12.5 dB", 12.5f}, {"  -3", -3.0f}, {"+4.25x", 4.25f}, {"", 0.0f}, {"Off", 0.0f}, {"-", 0.0f}};
    for (auto [text, number] : cases)
        EXPECT_FLOAT_EQ(SNLeadingNumberOfText(UXStr(text).get()), number) << text;
}

TEST_F(SamplerArbitratorTest, SetParameterValueWritesEachValueClass)
{
    auto handler = UX::make<RecordingHandler>();
    constexpr uint32_t kZone = 0x70000000;
    // Three property keys, one for each way a float is stored: 4202 as an unsigned integer, 4123
    // as a signed one and 4171 as a float.
    UXRef<UXString> rootKey = arbitrator->registerHandler(handler.get(), prop(4202, 7, kZone).get());
    UXRef<UXString> transpose = arbitrator->registerHandler(handler.get(), prop(4123).get());
    UXRef<UXString> delay = arbitrator->registerHandler(handler.get(), prop(4171, 7, 0x20000000).get());

    arbitrator->setParameterValue(61.9f, rootKey.get());
    // A different value between the two writes of 61.9 makes the later check rest on its own
    // write: 7.9 is stored as 7, then 61.9 as 61.
    arbitrator->setParameterValue(7.9f, rootKey.get());
    EXPECT_EQ(written.lastValue<uint32_t>(4202), 7u);
    arbitrator->setParameterValue(61.9f, rootKey.get());
    EXPECT_EQ(written.lastValue<uint32_t>(4202), 61u);
    EXPECT_EQ(arbitrator->parameterValueForKey(rootKey.get()), 61.0f);
    // The fraction is cut toward zero, so -2.5 becomes -2; rounding down would give -3.
    arbitrator->setParameterValue(-2.5f, transpose.get());
    EXPECT_EQ(written.lastValue<int32_t>(4123), -2);
    EXPECT_EQ(arbitrator->parameterValueForKey(transpose.get()), -2.0f);
    // 0.375 has an exact binary form, so the stored value can be compared for equality.
    arbitrator->setParameterValue(0.375f, delay.get());
    EXPECT_EQ(written.lastValue<float>(4171), 0.375f);
    EXPECT_FLOAT_EQ(arbitrator->parameterValueForKey(delay.get()), 0.375f);

    UXRef<UXString> volume = arbitrator->registerHandler(handler.get(), param(900).get());
    // Drops the calls made so far, so that the count below covers this one write. A parameter key
    // goes through SNParameterSet, not through a property.
    calls.clear();
    arbitrator->setParameterValue(0.5f, volume.get());
    auto sets = calls.named("SNParameterSet");
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].id, 900u);
    EXPECT_EQ(sets[0].value, 0.5f);
    EXPECT_EQ(sets[0].sender, "SNArbitrator");
    EXPECT_FLOAT_EQ(arbitrator->parameterValueForKey(volume.get()), 0.5f);

    calls.clear();
    // The key is well formed, but nobody filed it: the write is dropped, and the read answers 0
    // without asking the unit.
    arbitrator->setParameterValue(1, UXStr("Param 902:0:0").get());
    EXPECT_EQ(arbitrator->parameterValueForKey(UXStr("Param 902:0:0").get()), 0.0f);
    EXPECT_TRUE(calls.records.empty()) << "an unregistered key makes no call";
}

TEST_F(SamplerArbitratorTest, AnUnsignedValueBeyond32BitsKeepsItsLowBits)
{
    auto handler = UX::make<RecordingHandler>();
    UXRef<UXString> maxVoices = arbitrator->registerHandler(handler.get(), prop(4131).get());
    // C++ leaves the direct conversion of a negative float to uint32_t undefined, so this result
    // has to come from a wider integer: the low 32 bits of -1 are 0xFFFFFFFF.
    arbitrator->setParameterValue(-1.0f, maxVoices.get());
    EXPECT_EQ(written.lastValue<uint32_t>(4131), 0xFFFFFFFFu);
}

TEST_F(SamplerArbitratorTest, FailedWritesAndReadsReportAndEndTheOperation)
{
    // Collects the assertion failures raised below, so that the test can count them and read their
    // texts.
    UXScopedAssertionHandler assertions;
    auto handler = UX::make<RecordingHandler>();
    UXRef<UXString> volume = arbitrator->registerHandler(handler.get(), param(900).get());
    UXRef<UXString> gain = arbitrator->registerHandler(handler.get(), prop(4125, 6, 0).get());
    unit->injectFailure(SNSimulatedCall::SetParameter, 900, failingWith(kSNErr_InvalidValue));
    unit->injectFailure(SNSimulatedCall::SetProperty, 4125, failingWith(kSNErr_InvalidValue));
    unit->injectFailure(SNSimulatedCall::GetProperty, 4125, failingWith(kSNErr_InvalidProperty));
    bool after = false;
    // The failed write ends the body at once: the line after it never runs, and the entry point
    // answers false.
    EXPECT_FALSE(SNSynthEntryPoint([&] {
        arbitrator->setParameterValue(0.5f, volume.get());
        after = true;
    }));
    EXPECT_FALSE(after);
    EXPECT_FALSE(SNSynthEntryPoint([&] { arbitrator->setParameterValue(0.5f, gain.get()); }));
    EXPECT_FALSE(SNSynthEntryPoint([&] { arbitrator->parameterValueForKey(gain.get()); }));
    auto failures = assertions.handler()->failures();
    // Three failing operations, three reports, in the order of the calls. The assertion is fatal
    // because the lines below index the list.
    ASSERT_EQ(failures.size(), 3u);
    EXPECT_NE(failures[0].description.find("[SNSynth attempting to set param: 900]"), std::string::npos);
    EXPECT_NE(failures[1].description.find("[SNSynth attempting to set property: 4125]"), std::string::npos);
    EXPECT_NE(failures[2].description.find("4125"), std::string::npos);
}

TEST_F(SamplerArbitratorTest, GesturesOfAPropertyKeyNameTheParameterWithItsNumberInGlobalScope)
{
    auto handler = UX::make<RecordingHandler>();
    arbitrator->registerHandler(handler.get(), prop(4171, 7, 0x20000102).get());
    // The key names a property in scope 7, yet the gesture goes out for parameter 4171 in scope 0,
    // element 0; the key's own scope and element are dropped.
    arbitrator->postBeginNotificationForKey(UXStr("Prop 4171:7:536871170").get());
    arbitrator->postEndNotificationForKey(UXStr("Prop 4171:7:536871170").get());
    arbitrator->postBeginNotificationForKey(UXStr("Prop 4171:7:1").get()); // not registered
    auto notes = calls.named("SNEventListenerNotify");
    // Only the two calls with a filed key send a notification; the third adds nothing.
    ASSERT_EQ(notes.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        // Index 0 is the begin call with type 1, index 1 the end call with type 2.
        EXPECT_EQ(notes[i].eventType, i + 1);
        EXPECT_EQ(notes[i].id, 4171u);
        EXPECT_EQ(notes[i].scope, 0u);
        EXPECT_EQ(notes[i].element, 0u);
        EXPECT_EQ(notes[i].sender, "SNArbitrator");
    }
}

TEST_F(SamplerArbitratorTest, ParamInfoComesFromTheUnitForParameterKeysOnly)
{
    auto handler = UX::make<RecordingHandler>();
    UXRef<UXString> volume = arbitrator->registerHandler(handler.get(), param(900).get());
    UXRef<UXString> list = arbitrator->registerHandler(handler.get(), prop(4106).get());
    UXRef<SNParamInfoWrapper> info = arbitrator->paramInfoForKey(volume.get());
    ASSERT_TRUE(info);
    // Reads the same parameter from the unit by another route, so the expected range and name
    // aren't written into the test.
    const KMUnitParameter described(unit.get(), 900);
    EXPECT_EQ(info->minValue(), described.info.mMinValue);
    EXPECT_EQ(info->maxValue(), described.info.mMaxValue);
    EXPECT_EQ(info->defaultValue(), described.info.mDefaultValue);
    ASSERT_TRUE(info->labelString());
    EXPECT_EQ(info->labelString()->UTF8String(), described.name->UTF8String());
    // No info comes back for a property key, nor for a parameter key that nobody filed.
    EXPECT_FALSE(arbitrator->paramInfoForKey(list.get()));
    EXPECT_FALSE(arbitrator->paramInfoForKey(UXStr("Param 903:0:0").get()));
    // copy is declared to return the base wrapper; the cast and the maximum below check that the
    // object is still a parameter info with its range.
    UXRef<SNEventWrapper> copy = info->copy();
    auto* copied = dynamic_cast<SNParamInfoWrapper*>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->maxValue(), info->maxValue());
}

TEST_F(SamplerArbitratorTest, CleanupLeavesNoKeyAndHostAutomationReachesNothing)
{
    auto handler = UX::make<RecordingHandler>();
    arbitrator->registerHandler(handler.get(), param(900).get());
    arbitrator->cleanup();
    EXPECT_TRUE(arbitrator->registeredKeys().empty());
    // Cleared after cleanup, so the last check sees only calls made later: the automation must not
    // bring the listener's registrations back.
    calls.clear();
    unit->automateParameter(900, 0, 0, 0.3f);
    advance(0.2);
    EXPECT_TRUE(handler->heard.empty());
    EXPECT_TRUE(calls.named("SNEventListenerAddEventType").empty());
}

} // namespace
