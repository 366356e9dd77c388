// Declared property kinds of the simulated units: how values are described for the trace, how
// reference properties hand out and take objects, factory presets (properties 24 and 36) and the
// unit's saved state.

#include "host/units/SNFixtureUnit.h"
#include "host/units/SNSimulatedProperty.h"
#include "platform/base/UXArray.h"
#include "platform/base/UXData.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXNumber.h"
#include "platform/base/UXPropertyList.h"
#include "platform/base/UXString.h"
#include "platform/base/UXURL.h"
#include "platform/soundnode/SoundNode.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstring>
#include <vector>

using nlohmann::ordered_json;
using Kind = SNSimulatedProperty::Kind;
using Type = SNSimulatedProperty::Field::Type;

namespace {

// Copies the value's own memory. For a pointer that means the address and not the object behind
// it, which is how reference properties carry their data. The vector holds no reference, so the
// object must outlive its use.
template <class T>
std::vector<uint8_t> bytes(const T& value)
{
    std::vector<uint8_t> b(sizeof value);
    std::memcpy(b.data(), &value, sizeof value);
    return b;
}

// Collects the IDs of property changes in the order they arrive. The listener is registered with
// the address of a Heard, so the registration has to be removed before that object goes away.
struct Heard {
    std::vector<uint32_t> properties;
    static void callback(void* self, SNUnit*, uint32_t id, uint32_t, uint32_t)
    {
        static_cast<Heard*>(self)->properties.push_back(id);
    }
};

} // namespace

// Each case gives describe a declaration and raw bytes, and compares the JSON that comes out. An
// expected std::nullopt stands for data that yields no description: a wrong size, an object of the
// wrong class, or a property declared as plain bytes.
TEST(SNSimulatedProperty, DescribesValuesAsDeclared)
{
    UXRef<UXString> text = UXStr("Booth");
    // Secrecy can come from two sides: this string is secret by itself under a plain declaration,
    // while another case puts an ordinary string under a declaration marked asSecret. Both must
    // read "(secret)".
    UXRef<UXString> typedSecret = UXString::secretStringWithUTF8String("pa55");
    UXRef<UXURL> url = UXURL::fileURLWithPathIsDirectory("/a b.wav", false);
    UXRef<UXObject> list = UXPropertyList::propertyListWithJSONString(R"(["x", 2, {"k": true}])");
    UXRef<UXObject> notAList = UX::make<UXObject>();
    struct Record {
        int32_t mode;
        float gain;
        void* pointer;
        // The pointer is not null, so its absence from the description is due to its type and not
        // to its value. NAN is there because JSON has no number for it; it has to come out as the
        // string "NaN", as infinity does.
        double position;
    } record{-3, NAN, &record, 2.5};
    // The offsets must follow the layout of Record: two 4-byte fields at 0 and 4, the pointer at 8
    // and the double at 16. Adding or moving a field means changing them here too.
    const SNSimulatedProperty recordKind = SNSimulatedProperty::record(
        sizeof record, {{"mode", 0, Type::Int32}, {"gain", 4, Type::Float32}, {"pointer", 8, Type::Reference},
                        {"position", 16, Type::Float64}});
    // A null reference still fills a whole pointer's worth of bytes, so its size fits the
    // declaration and it describes as JSON null.
    UXObject* none = nullptr;
    const struct {
        const char* name;
        SNSimulatedProperty declaration;
        std::vector<uint8_t> data;
        std::optional<ordered_json> value;
    } cases[] = {
        {"uint32", SNSimulatedProperty::number(Kind::UInt32), bytes(uint32_t(52811)), ordered_json(52811)},
        {"int32", SNSimulatedProperty::number(Kind::Int32), bytes(int32_t(-7)), ordered_json(-7)},
        {"float32", SNSimulatedProperty::number(Kind::Float32), bytes(0.25f), ordered_json(0.25)},
        {"float64 infinity", SNSimulatedProperty::number(Kind::Float64), bytes(-double(INFINITY)), ordered_json("-Infinity")},
        {"a size that does not match", SNSimulatedProperty::number(Kind::UInt32), bytes(uint64_t(1)), std::nullopt},
        {"string", SNSimulatedProperty::reference(Kind::String), bytes(text.get()), ordered_json("Booth")},
        {"no string", SNSimulatedProperty::reference(Kind::String), bytes(none), ordered_json(nullptr)},
        {"a URL given for a string", SNSimulatedProperty::reference(Kind::String), bytes(url.get()), std::nullopt},
        {"URL", SNSimulatedProperty::reference(Kind::URL), bytes(url.get()), ordered_json("file:///a%20b.wav")},
        {"array", SNSimulatedProperty::reference(Kind::Array), bytes(list.get()),
         ordered_json::parse(R"(["x", 2, {"k": true}])")},
        {"an object that is no array", SNSimulatedProperty::reference(Kind::Array), bytes(notAList.get()), std::nullopt},
        {"record: numbers, never the pointer", recordKind, bytes(record),
         ordered_json{{"mode", -3}, {"gain", "NaN"}, {"position", 2.5}}},
        {"secret: whatever it holds", SNSimulatedProperty::reference(Kind::String).asSecret(), bytes(text.get()),
         ordered_json("(secret)")},
        {"a secret string given for a plain string", SNSimulatedProperty::reference(Kind::String),
         bytes(typedSecret.get()), ordered_json("(secret)")},
        {"bytes", SNSimulatedProperty(), bytes(uint32_t(1)), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both sides are optionals, so a case that expects no description fails even if describe
        // returns a JSON null.
        EXPECT_EQ(c.declaration.describe(c.data.data(), uint32_t(c.data.size())), c.value);
    }
}

// Follows the ownership of objects across the property calls: a get gives the caller a reference
// to release, a set leaves the caller's object alone and stores a copy, and a refused set leaves
// the stored object in place.
TEST(SNSimulatedProperty, ReferencePropertiesHandOutReferencesAndKeepCopies)
{
    UXRef<SNFixtureUnit> unit = UX::make<SNFixtureUnit>();
    ASSERT_TRUE(unit);
    // A get hands the caller a reference of its own.
    UXString* name = nullptr;
    uint32_t size = sizeof name;
    ASSERT_EQ(SoundNodeGetProperty(unit, SNFixtureUnit::kServiceNameProperty, kSNScope_Global, 0, &name, &size), kSNNoErr);
    ASSERT_TRUE(name);
    EXPECT_EQ(name->UTF8String(), "Studio");
    // Read before the handed reference is wrapped. One count belongs to that reference and one to
    // the unit, hence at least 2.
    const uint32_t held = name->retainCount();
    // Takes over the reference from the get instead of adding one, so it is given back when owned
    // leaves scope.
    UXRef<UXString> owned = UXRef<UXString>::adopt(name);
    EXPECT_GE(held, 2u) << "the unit keeps its own";

    // A set keeps a copy: a later change of the caller's object does not reach the unit.
    UXRef<UXMutableArray> files = UXMutableArray::array();
    files->addObject(UXStr("/a.wav"));
    // The property's value is the pointer itself, so the set gets the address of this variable and
    // the size of a pointer.
    UXArray* given = files.get();
    ASSERT_EQ(SoundNodeSetProperty(unit, SNFixtureUnit::kFileListProperty, kSNScope_Global, 0, &given, sizeof given), kSNNoErr);
    files->addObject(UXStr("/b.wav"));
    // A borrowed pointer to the object the unit holds. It stays valid only while no later set
    // replaces that object, which the refusals further down rely on and check.
    auto* kept = dynamic_cast<UXArray*>(unit->propertyObject(SNFixtureUnit::kFileListProperty, kSNScope_Global, 0).get());
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->count(), 1u);

    // Objects of another class, non-property-list arrays and null are refused; the value stays.
    UXRef<UXMutableArray> withObject = UXMutableArray::array();
    withObject->addObject(UX::make<UXObject>());
    UXRef<UXString> text = UXStr("x");
    // Each object fails for a reason of its own: a string is no array, an array with a bare
    // UXObject is no property list, and null is no object. The element type is UXObject* so that
    // one loop can pass all three.
    UXObject* refused[] = {text.get(), withObject.get(), nullptr};
    for (UXObject* object : refused) {
        EXPECT_EQ(SoundNodeSetProperty(unit, SNFixtureUnit::kFileListProperty, kSNScope_Global, 0, &object, sizeof object),
                  kSNErr_InvalidValue);
    }
    // Compares addresses, so even a replacement by an equal array would fail here.
    EXPECT_EQ(unit->propertyObject(SNFixtureUnit::kFileListProperty, kSNScope_Global, 0).get(), kept);
    // The array itself would be accepted; 4 bytes are too few for the pointer, so the size alone
    // decides.
    EXPECT_EQ(SoundNodeSetProperty(unit, SNFixtureUnit::kFileListProperty, kSNScope_Global, 0, &given, 4), kSNErr_WrongSize);
}

// Takes a preset from the unit's own list, sets it as the present one and reads back parameters,
// preset and announcements. Then come a user's preset, an unknown number and a short record, of
// which only the first may change anything.
TEST(SNSimulatedProperty, FactoryPresetsSetTheirValuesAndAnnounceThePresentPreset)
{
    UXRef<SNFixtureUnit> unit = UX::make<SNFixtureUnit>();
    Heard heard;
    ASSERT_EQ(SoundNodeAddPropertyListener(unit, kSNProperty_PresentPreset, Heard::callback, &heard), kSNNoErr);

    UXArray* handed = nullptr;
    uint32_t size = sizeof handed;
    ASSERT_EQ(SoundNodeGetProperty(unit, kSNProperty_FactoryPresets, kSNScope_Global, 0, &handed, &size), kSNNoErr);
    UXRef<UXArray> presets = UXRef<UXArray>::adopt(handed);
    ASSERT_EQ(presets->count(), 3u);
    SoundNodePreset dark;
    // Presets travel as data objects that hold the bytes of a SoundNodePreset, so the length is
    // checked before the copy.
    auto* record = presets->objectAtIndexAs<UXData>(2);
    ASSERT_TRUE(record);
    ASSERT_EQ(record->length(), sizeof dark);
    // Copying the bytes adds no reference to the name inside. The string has to be kept alive by
    // others while dark is in use; presets and unit both last to the end of the test.
    std::memcpy(&dark, record->bytes(), sizeof dark);
    EXPECT_EQ(dark.mPresetNumber, 2);
    EXPECT_EQ(dark.mPresetName->UTF8String(), "Dark");

    ASSERT_EQ(SoundNodeSetProperty(unit, kSNProperty_PresentPreset, kSNScope_Global, 0, &dark, sizeof dark), kSNNoErr);
    EXPECT_EQ(unit->parameterValue(0), -6.0f);
    EXPECT_EQ(unit->parameterValue(1), 20.0f);
    // Exactly one announcement, and it has arrived by the time the set returns, since no run loop
    // is turned in between. The two parameter values that changed do not add to it.
    EXPECT_EQ(heard.properties, std::vector<uint32_t>{kSNProperty_PresentPreset});
    SoundNodePreset present;
    size = sizeof present;
    ASSERT_EQ(SoundNodeGetProperty(unit, kSNProperty_PresentPreset, kSNScope_Global, 0, &present, &size), kSNNoErr);
    EXPECT_EQ(present.mPresetNumber, 2);

    // A user's preset is remembered with its name; an unknown factory number is refused.
    UXRef<UXString> mine = UXStr("Mine");
    SoundNodePreset user{-1, mine.get()};
    ASSERT_EQ(SoundNodeSetProperty(unit, kSNProperty_PresentPreset, kSNScope_Global, 0, &user, sizeof user), kSNNoErr);
    EXPECT_EQ(unit->presentPreset(), (std::pair<int32_t, std::string>{-1, "Mine"}));
    EXPECT_EQ(unit->parameterValue(0), -6.0f) << "a user's preset sets no values of its own";
    // The last of the three factory presets has number 2, so 3 is the first number past them. With
    // -1 above, the name was kept and no lookup in the list was needed.
    SoundNodePreset unknown{3, nullptr};
    EXPECT_EQ(SoundNodeSetProperty(unit, kSNProperty_PresentPreset, kSNScope_Global, 0, &unknown, sizeof unknown),
              kSNErr_InvalidValue);
    EXPECT_EQ(SoundNodeSetProperty(unit, kSNProperty_PresentPreset, kSNScope_Global, 0, &dark, 8), kSNErr_WrongSize);
    // One for the factory preset and one for the user's; the two refused sets announced nothing.
    EXPECT_EQ(heard.properties.size(), 2u);
    // heard is declared after unit and so is destroyed before it; without this the unit would be
    // left with a pointer to a dead object.
    SoundNodeRemovePropertyListener(unit, kSNProperty_PresentPreset, Heard::callback, &heard);

    // A unit without presets has neither property.
    UXRef<SNSimulatedUnit> plain = UX::make<SNSimulatedUnit>();
    uint32_t info = 0;
    EXPECT_EQ(SoundNodeGetPropertyInfo(plain, kSNProperty_FactoryPresets, kSNScope_Global, 0, &info, nullptr),
              kSNErr_InvalidProperty);
}

// Saves one unit and restores the state into a second, fresh one, then offers that second unit
// states that must be refused. The parameter value 33 from the good restore is the witness: it has
// to survive each refusal.
TEST(SNSimulatedProperty, TheSavedStateRestoresWholeOrNotAtAllAndAnnouncesAsADocumentLoads)
{
    UXRef<SNFixtureUnit> unit = UX::make<SNFixtureUnit>();
    UXRef<UXString> password = UXStr("pa55");
    UXString* given = password.get();
    ASSERT_EQ(SoundNodeSetProperty(unit, SNFixtureUnit::kPasswordProperty, kSNScope_Global, 0, &given, sizeof given), kSNNoErr);
    unit->automateParameter(1, kSNScope_Global, 0, 33);
    UXRef<UXDictionary> state = unit->savedState();
    // Used twice: to search for the password, and later to compare with what the second unit
    // saves.
    const std::string text = *UXPropertyList::JSONStringWithPropertyList(state.get());
    EXPECT_EQ(text.find("pa55"), std::string::npos) << "a secret is never saved";

    UXRef<SNFixtureUnit> other = UX::make<SNFixtureUnit>();
    Heard heard;
    // The service name is listened to as well, so that an announcement for a single restored
    // property would be noticed.
    for (uint32_t id : {kSNProperty_PresentPreset, SNFixtureUnit::kServiceNameProperty})
        SoundNodeAddPropertyListener(other, id, Heard::callback, &heard);
    std::string error;
    ASSERT_TRUE(other->restoreSavedState(state.get(), &error)) << error;
    EXPECT_EQ(other->parameterValue(1), 33.0f);
    // The second unit was never given the password, yet both texts agree, so a withheld secret
    // leaves no trace that tells the two states apart.
    EXPECT_EQ(*UXPropertyList::JSONStringWithPropertyList(other->savedState().get()), text);
    EXPECT_EQ(heard.properties, std::vector<uint32_t>{kSNProperty_PresentPreset}) << "a unit with presets announces 36 only";

    // A state of the wrong form changes nothing, even where an earlier entry fitted.
    const struct {
        const char* json;
        // Only a part of the message: it is searched for in the error, so the words around it are
        // free to change.
        const char* reason;
    } bad[] = {
        {R"({"parameters": []})", "names no unit"},
        {R"({"unit": "generic"})", "of the unit \"generic\", not \"fixture\""},
        {R"({"unit": "fixture", "parameters": {}})", "\"parameters\" is not an array"},
        {R"({"unit": "fixture", "parameters": [{"parameter": 1, "scope": 0, "element": 0, "value": 70},
                                                {"parameter": 0, "scope": 0, "value": 1}]})",
         "parameters[1] is not"},
        {R"({"unit": "fixture", "parameters": [{"parameter": 1, "scope": 0, "element": 0, "value": 70}],
             "properties": [{"property": 64005, "scope": 0, "element": 0, "value": {"mode": 1.5}}]})",
         "properties[0] (property 64005) is not a dictionary of the record's number fields"},
        {R"({"unit": "fixture", "properties": [{"property": 64000, "scope": 0, "element": 0, "value": -1}]})",
         "properties[0] (property 64000) is not a whole number"},
        {R"({"unit": "fixture", "preset": {"number": 1}})", "\"preset\" is not"},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.json);
        UXRef<UXDictionary> wrong = UXPropertyList::dictionaryWithJSONString(b.json);
        // The JSON itself must be readable, otherwise the refusal would say nothing about the form
        // of the state.
        ASSERT_TRUE(wrong);
        // Emptied each time, so that the message of an earlier case cannot satisfy the search.
        error.clear();
        EXPECT_FALSE(other->restoreSavedState(wrong.get(), &error));
        EXPECT_NE(error.find(b.reason), std::string::npos) << error;
        // Two of the states set parameter 1 to 70 ahead of their bad entry. A restore that applied
        // entries while reading them would have lost the 33, so everything has to be checked
        // before anything is set.
        EXPECT_EQ(other->parameterValue(1), 33.0f);
    }
    // Entries for addresses the unit does not have are skipped.
    UXRef<UXDictionary> foreign = UXPropertyList::dictionaryWithJSONString(
        R"({"unit": "fixture", "parameters": [{"parameter": 9, "scope": 0, "element": 0, "value": 1}],
            "properties": [{"property": 3, "scope": 0, "element": 0, "value": 1}]})");
    // Parameter 9 and property 3 are well formed but unknown to this unit, so the restore succeeds
    // without them. That differs from a malformed entry, which fails the whole state.
    EXPECT_TRUE(other->restoreSavedState(foreign.get(), &error)) << error;

    // A unit without presets announces each property it restored.
    UXRef<SNSimulatedUnit> plain = UX::make<SNSimulatedUnit>();
    // Only this property is marked as saved, which is why 70001 is missing from the text compared
    // below.
    plain->declareProperty(70000, SNSimulatedProperty::number(Kind::UInt32).asSaved());
    plain->defineProperty(70000, kSNScope_Global, 0, uint32_t(5), true);
    plain->defineProperty(70001, kSNScope_Global, 0, uint32_t(6), true); // declared, not saved
    UXRef<UXDictionary> plainState = plain->savedState();
    // Changed after saving, so that going back to 5 is a real change, and before the listener is
    // added, so that this change is not counted.
    plain->changeProperty(70000, kSNScope_Global, 0, bytes(uint32_t(9)));
    Heard plainHeard;
    SoundNodeAddPropertyListener(plain, 70000, Heard::callback, &plainHeard);
    ASSERT_TRUE(plain->restoreSavedState(plainState.get(), &error)) << error;
    EXPECT_EQ(plain->propertyValue<uint32_t>(70000, kSNScope_Global, 0), 5u);
    EXPECT_EQ(plainHeard.properties, std::vector<uint32_t>{70000});
    // Comparing the exact text pins the order of the keys and shows that an empty parameter table
    // is still written as an empty array.
    EXPECT_EQ(*UXPropertyList::JSONStringWithPropertyList(plainState.get(), UXPropertyList::Format::Compact),
              R"({"unit":"unit","parameters":[],"properties":[{"property":70000,"scope":0,"element":0,"value":5}]})");
    SoundNodeRemovePropertyListener(plain, 70000, Heard::callback, &plainHeard);
    for (uint32_t id : {kSNProperty_PresentPreset, SNFixtureUnit::kServiceNameProperty})
        SoundNodeRemovePropertyListener(other, id, Heard::callback, &heard);
}
