/*
 * Encodes small objects with the keyed and the sequential archiver, decodes the result and
 * compares it with what went in, then feeds in damaged archives that must give no object. Dial
 * writes its values under keys and wraps a Tint, which writes its values in order, as data inside
 * its own archive. Decoding finds classes by name in the shared registry, so the fixture registers
 * them before a test body runs. The registry and the global class name table outlive a single
 * test, so a test that changes the table has to put it back.
 */
#include "platform/base/UXArray.h"
#include "platform/base/UXClassRegistry.h"
#include "platform/base/UXData.h"
#include "platform/base/UXNumber.h"
#include "platform/base/UXPropertyList.h"
#include "platform/base/UXString.h"
#include "platform/graphics/UXColor.h"
#include "platform/resources/UXArchiver.h"
#include "platform/resources/UXKeyedArchiver.h"
#include "platform/resources/UXKeyedUnarchiver.h"
#include "platform/resources/UXUnarchiver.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

// A small value archived sequentially, as colours are.
class Tint : public UXObject, public UXCoding {
    UX_CLASS(Tint, UXObject)
public:
    using UXObject::init;
    // Declaring an init here would hide the inherited ones, which is why the using line above
    // brings them back.
    bool init(float r, float a)
    {
        red = r;
        alpha = a;
        return true;
    }
    // Reads by position, so the order must match encodeWithCoder: red, then alpha. A missing value
    // or one that is not a number makes the decoding fail, as with "$values": [1], where red is
    // found and alpha is not.
    bool initWithCoder(UXCoder* coder)
    {
        auto r = ux_dynamic_cast<UXNumber>(coder->decodeObject());
        auto a = ux_dynamic_cast<UXNumber>(coder->decodeObject());
        if (!r || !a)
            return false;
        red = r->floatValue();
        alpha = a->floatValue();
        return true;
    }
    void encodeWithCoder(UXCoder* coder) const override
    {
        coder->encodeObject(UXNum(red));
        coder->encodeObject(UXNum(alpha));
    }
    float red = 0, alpha = 0;
};

// A control-like object archived by key, holding a tint as data and children.
class Dial : public UXObject, public UXCoding {
    UX_CLASS(Dial, UXObject)
public:
    // Succeeds whatever the keys hold: a missing or wrongly typed one leaves a zero, false or null
    // field, so a Dial decodes even from a dictionary that has nothing but its class name.
    bool initWithCoder(UXCoder* coder)
    {
        minimum = coder->decodeFloatForKey("min");
        steps = coder->decodeIntForKey("steps");
        big = coder->decodeInt64ForKey("big");
        clockwise = coder->decodeBoolForKey("clockwise");
        scale = coder->decodeDoubleForKey("scale");
        label = ux_dynamic_cast<UXString>(coder->decodeObjectForKey("label"));
        // Asks whether the key is present, not whether its value is usable, so this can be true
        // while label is null.
        hasLabel = coder->containsValueForKey("label");
        // The tint is a sequential archive within the keyed one. If the data is absent or does not
        // decode, tint stays null and the dial itself is still good.
        if (auto data = ux_dynamic_cast<UXData>(coder->decodeObjectForKey("tint")))
            tint = ux_dynamic_cast<Tint>(UXUnarchiver::unarchiveObjectWithData(data));
        children = ux_dynamic_cast<UXArray>(coder->decodeObjectForKey("children"));
        return true;
    }
    void encodeWithCoder(UXCoder* coder) const override
    {
        coder->encodeFloat(minimum, "min");
        coder->encodeInt(steps, "steps");
        coder->encodeInt64(big, "big");
        coder->encodeBool(clockwise, "clockwise");
        coder->encodeDouble(scale, "scale");
        coder->encodeObject(label, "label");
        // Without a tint the key is left out, which initWithCoder reads back as a null tint.
        if (tint)
            coder->encodeObject(UXArchiver::archivedDataWithRootObject(tint), "tint");
        coder->encodeObject(children, "children");
    }
    float minimum = 0;
    int steps = 0;
    int64_t big = 0;
    bool clockwise = false;
    double scale = 0;
    // Set by initWithCoder and not archived; it stays false in a dial that was not decoded.
    bool hasLabel = false;
    UXRef<UXString> label;
    UXRef<Tint> tint;
    UXRef<UXArray> children;
};

// Adds no state or coding of its own, so a Dial archive can be decoded as a FancyDial and the
// other way round; className() tells which one was built.
class FancyDial : public Dial {
    UX_CLASS(FancyDial, Dial)
};

struct Registered {
    Registered()
    {
        auto& registry = UXClassRegistry::shared();
        registry.add(UXClassDescription::of<Tint>().withCoderCreator<Tint>());
        registry.add(UXClassDescription::of<Dial>().withCoderCreator<Dial>());
        // FancyDial passes "Dial", its base class, and has its own creator, so that decoding that
        // name builds a FancyDial rather than a Dial.
        registry.add(UXClassDescription::of<FancyDial>("Dial").withCoderCreator<FancyDial>());
    }
};

class ArchivingTest : public ::testing::Test {
protected:
    // SetUp runs before each test, but the static local is constructed on the first run alone, so
    // the classes are added once per process.
    void SetUp() override { static Registered once; }
};

} // namespace

TEST_F(ArchivingTest, KeyedArchivesRoundTripEveryKindOfValueThroughJSON)
{
    UXRef<Dial> dial = UX::make<Dial>();
    dial->minimum = -12.5f;
    dial->steps = 7;
    // 2^40 does not fit in 32 bits, so a value cut to an int on the way would show.
    dial->big = int64_t{1} << 40;
    dial->clockwise = true;
    // 0.1 has no exact binary form, and its float and double roundings differ, so the comparison
    // below catches a double that passed through a float.
    dial->scale = 0.1;
    dial->label = UXStr("Gain");
    dial->tint = UX::make<Tint>(0.25f, 0.5f);
    UXRef<Dial> child = UX::make<Dial>();
    child->steps = 3;
    // Mixes a coded object with a plain string, so the array must bring back both kinds in their
    // order.
    dial->children = UXArray::arrayWithObjects({child, UXStr("plain")});

    UXRef<UXData> data = UXKeyedArchiver::archivedDataWithRootObject(dial);
    ASSERT_TRUE(data);
    UXRef<UXError> error;
    auto decoded = ux_dynamic_cast<Dial>(UXKeyedUnarchiver::unarchiveObjectWithData(data, &error));
    ASSERT_TRUE(decoded) << (error ? error->description()->UTF8String() : "");
    EXPECT_FLOAT_EQ(decoded->minimum, -12.5f);
    EXPECT_EQ(decoded->steps, 7);
    EXPECT_EQ(decoded->big, int64_t{1} << 40);
    EXPECT_TRUE(decoded->clockwise);
    EXPECT_DOUBLE_EQ(decoded->scale, 0.1);
    ASSERT_TRUE(decoded->label);
    EXPECT_EQ(decoded->label->UTF8String(), "Gain");
    ASSERT_TRUE(decoded->tint);
    EXPECT_FLOAT_EQ(decoded->tint->red, 0.25f);
    EXPECT_FLOAT_EQ(decoded->tint->alpha, 0.5f);
    ASSERT_TRUE(decoded->children);
    ASSERT_EQ(decoded->children->count(), 2u);
    auto* decodedChild = dynamic_cast<Dial*>(decoded->children->objectAtIndex(0));
    ASSERT_NE(decodedChild, nullptr);
    EXPECT_EQ(decodedChild->steps, 3);
    EXPECT_TRUE(decoded->children->objectAtIndex(1)->isEqual(UXStr("plain")));
}

// Here "steps" and "tint" are absent, while "min", "clockwise" and "label" hold the wrong type.
// The text "yes" is not taken for true, and none of this fails the decoding as a whole.
TEST_F(ArchivingTest, AbsentAndWronglyTypedKeysReadAsZeroFalseOrNothing)
{
    auto archive = UXPropertyList::dictionaryWithJSONString(
        R"({"$class": "Dial", "min": "loud", "clockwise": "yes", "label": 5})");
    ASSERT_TRUE(archive);
    auto decoded = ux_dynamic_cast<Dial>(UXKeyedUnarchiver::unarchiveObjectWithDictionary(archive));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->minimum, 0.0f);
    EXPECT_EQ(decoded->steps, 0);
    EXPECT_FALSE(decoded->clockwise);
    EXPECT_FALSE(decoded->label); // a number where a string is expected
    EXPECT_TRUE(decoded->hasLabel);
    EXPECT_FALSE(decoded->tint);
}

TEST_F(ArchivingTest, ClassNamesAreSubstitutedOnBothSides)
{
    UXRef<Dial> dial = UX::make<Dial>();
    dial->steps = 4;

    UXRef<UXKeyedArchiver> archiver = UX::make<UXKeyedArchiver>();
    // The name to write comes first, the object's own class second. The object stays a Dial; the
    // "$class" entry alone changes.
    archiver->setClassName("FancyDial", "Dial");
    UXRef<UXDictionary> archive = archiver->encodeRootObject(dial);
    ASSERT_TRUE(archive);
    EXPECT_TRUE(archive->objectForKey("$class")->isEqual(UXStr("FancyDial")));
    auto fancy = UXKeyedUnarchiver::unarchiveObjectWithDictionary(archive);
    ASSERT_TRUE(fancy);
    EXPECT_STREQ(fancy->className(), "FancyDial");

    UXRef<UXKeyedUnarchiver> unarchiver = UX::make<UXKeyedUnarchiver>(archive.get());
    // Here the class to build comes first and the name found in the archive second, which undoes
    // the archiver's substitution.
    unarchiver->setClass("Dial", "FancyDial");
    auto plain = ux_dynamic_cast<Dial>(unarchiver->decodeRootObject());
    ASSERT_TRUE(plain);
    // The cast above would accept a FancyDial too, since it derives from Dial; the class name is
    // what proves the substitution.
    EXPECT_STREQ(plain->className(), "Dial");
    EXPECT_EQ(plain->steps, 4);
}

TEST_F(ArchivingTest, TheGlobalClassNameTableCanBeReadSetAndRestoredAroundOneArchive)
{
    UXRef<Dial> dial = UX::make<Dial>();
    dial->steps = 9;
    EXPECT_FALSE(UXKeyedArchiver::globalClassNameForClass("Dial"));

    // This table is shared by the whole process. Unless the entry is removed below, later tests
    // that archive a Dial would write "FancyDial" as well.
    UXKeyedArchiver::setGlobalClassName("FancyDial", "Dial");
    EXPECT_EQ(UXKeyedArchiver::globalClassNameForClass("Dial"), "FancyDial");
    UXRef<UXDictionary> archive = UXKeyedArchiver::archivedDictionaryWithRootObject(dial);
    ASSERT_TRUE(archive);
    EXPECT_TRUE(archive->objectForKey("$class")->isEqual(UXStr("FancyDial")));
    // A per-archiver name still wins over the global one.
    UXRef<UXKeyedArchiver> own = UX::make<UXKeyedArchiver>();
    // Mapping a class to its own name is a real entry: it shields this archiver from the global
    // substitution.
    own->setClassName("Dial", "Dial");
    EXPECT_TRUE(own->encodeRootObject(dial)->objectForKey("$class")->isEqual(UXStr("Dial")));

    UXKeyedArchiver::removeGlobalClassName("Dial");
    EXPECT_FALSE(UXKeyedArchiver::globalClassNameForClass("Dial"));
    archive = UXKeyedArchiver::archivedDictionaryWithRootObject(dial);
    ASSERT_TRUE(archive);
    EXPECT_TRUE(archive->objectForKey("$class")->isEqual(UXStr("Dial")));
    UXKeyedArchiver::removeGlobalClassName("Dial"); // removing what is not there does nothing
    EXPECT_FALSE(UXKeyedArchiver::globalClassNameForClass("Dial"));
}

TEST_F(ArchivingTest, UndecodableArchivesFailWithAReasonAndNoObject)
{
    struct Case {
        const char* json;
        // Part of the expected error text, or null where the decoding must succeed but leave the
        // dial without a tint.
        const char* reason;
    } cases[] = {
        {R"({"$class": "NoSuchDial"})", "no class \"NoSuchDial\""},
        {R"({"min": 1})", "no \"$class\""},
        {R"({"$class": "Dial", "children": [{"$class": "Missing"}]})", "no class \"Missing\""},
        {R"({"$class": "Dial", "tint": {"$data": "AAAA"}})", nullptr}, // bad inner data: no tint
    };
    for (const auto& c : cases) {
        LogCapture log;
        auto archive = UXPropertyList::dictionaryWithJSONString(c.json);
        // The text must parse as JSON, so that a failure below comes from the unarchiver. In the
        // third case the unknown class sits inside "children", and that still fails the whole
        // archive.
        ASSERT_TRUE(archive) << c.json;
        UXRef<UXError> error;
        UXRef<UXObject> object = UXKeyedUnarchiver::unarchiveObjectWithDictionary(archive, &error);
        if (c.reason) {
            EXPECT_FALSE(object) << c.json;
            ASSERT_TRUE(error) << c.json;
            EXPECT_NE(error->description()->UTF8String().find(c.reason), std::string::npos)
                << error->description()->UTF8String();
        } else {
            auto dial = ux_dynamic_cast<Dial>(object);
            ASSERT_TRUE(dial) << c.json;
            EXPECT_FALSE(dial->tint);
        }
    }
}

TEST_F(ArchivingTest, DeepNestingIsRefusedNotRecursedWithoutBound)
{
    std::string json;
    // Builds 70 dials, each inside the "children" array of the one before, around an innermost
    // one: 71 nested objects. Opening and closing loops must run equally often or the text is not
    // valid JSON.
    for (int i = 0; i < 70; ++i)
        json += R"({"$class": "Dial", "children": [)";
    json += R"({"$class": "Dial"})";
    for (int i = 0; i < 70; ++i)
        json += "]}";
    LogCapture log;
    auto archive = UXPropertyList::dictionaryWithJSONString(json);
    // The JSON reader has to accept this depth; the refusal under test is the unarchiver's.
    ASSERT_TRUE(archive);
    UXRef<UXError> error;
    EXPECT_FALSE(UXKeyedUnarchiver::unarchiveObjectWithDictionary(archive, &error));
    EXPECT_TRUE(error);
}

TEST_F(ArchivingTest, SequentialArchivesRejectMalformedData)
{
    LogCapture log;
    // In order: empty text, text that is not JSON, no "$values", one value where Tint needs two,
    // an unregistered class, and an array at the top level.
    for (const char* text : {"", "not json", R"({"$class": "Tint"})", R"({"$class": "Tint", "$values": [1]})",
                             R"({"$class": "Nope", "$values": []})", "[1, 2]"}) {
        EXPECT_FALSE(UXUnarchiver::unarchiveObjectWithData(UXData::dataWithString(text))) << text;
    }
    // A good archive of the same class shows that the refusals above come from the data and not
    // from a missing registration.
    UXRef<UXData> good = UXArchiver::archivedDataWithRootObject(UX::make<Tint>(1.0f, 0.5f));
    ASSERT_TRUE(good);
    EXPECT_TRUE(ux_dynamic_cast<Tint>(UXUnarchiver::unarchiveObjectWithData(good)));
    // A plain UXObject does not derive from UXCoding as Tint does, so there is no archive.
    EXPECT_FALSE(UXArchiver::archivedDataWithRootObject(UX::make<UXObject>()));
}

TEST_F(ArchivingTest, ColoursRoundTripSequentiallyAndByKeyAndRefuseDamagedArchives)
{
    // The fixture registers Tint and the dials but not UXColor, so decoding needs this first.
    UXColor::registerClass();
    UXRef<UXColor> colour = UXColor::colorWithDeviceRed(0.25, 0.5, 0.75, 0.3);
    UXRef<UXData> data = UXArchiver::archivedDataWithRootObject(colour);
    ASSERT_TRUE(data);
    auto back = ux_dynamic_cast<UXColor>(UXUnarchiver::unarchiveObjectWithData(data));
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->isEqual(colour));

    UXRef<UXDictionary> keyed = UXKeyedArchiver::archivedDictionaryWithRootObject(colour);
    ASSERT_TRUE(keyed);
    auto keyedBack = ux_dynamic_cast<UXColor>(UXKeyedUnarchiver::unarchiveObjectWithDictionary(keyed));
    ASSERT_TRUE(keyedBack);
    EXPECT_TRUE(keyedBack->isEqual(colour));

    LogCapture log;
    // In order: a missing fourth component, one that is text, one that is not a number, and a
    // component of 1.5, above the 1 that a component may reach.
    for (const char* json : {R"({"$class": "UXColor", "$values": [0.1, 0.2, 0.3]})",
                             R"({"$class": "UXColor", "$values": [0.1, 0.2, 0.3, "opaque"]})",
                             R"({"$class": "UXColor", "$values": [0.1, 0.2, 0.3, {"$double": "nan"}]})",
                             R"({"$class": "UXColor", "$values": [0.1, 0.2, 1.5, 1]})"})
        EXPECT_FALSE(UXUnarchiver::unarchiveObjectWithData(UXData::dataWithString(json))) << json;
    // By key too, a colour with some of its components missing is refused rather than filled up
    // with zeros, unlike a Dial.
    auto partial = UXPropertyList::dictionaryWithJSONString(R"({"$class": "UXColor", "UXRed": 1})");
    EXPECT_FALSE(UXKeyedUnarchiver::unarchiveObjectWithDictionary(partial));
}
