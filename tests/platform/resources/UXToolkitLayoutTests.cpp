// Layout resources holding the toolkit's controls: a two-state button whose action reaches the
// owner, a text field, a pop-up with tagged items, a slider connected to the field by action, a
// box with content, and a button whose cell is re-archived under another class.

#include "platform/base/UXClassRegistry.h"
#include "platform/base/UXMake.h"
#include "platform/resources/UXBundle.h"
#include "platform/resources/UXKeyedArchiver.h"
#include "platform/resources/UXKeyedUnarchiver.h"
#include "platform/resources/UXLayoutLoader.h"
#include "platform/ui/UXBox.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXPopUpButton.h"
#include "platform/ui/UXSlider.h"
#include "platform/ui/UXTextField.h"
#include "platform/ui/UXToolkitClasses.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Loads one JSON layout through the layout loader and checks the controls it builds, their wiring
// to an owner object, and how bad input is refused. Each test calls registerFixtures first,
// because the class registry must know the owner's outlets and actions before a layout can be
// connected to it. The loader then fills the owner's reference fields, and clicks on the loaded
// controls come back to the owner as a count, a sender and a tag. Other tests send controls
// through the keyed archiver, or write the layout and a string table into a temporary folder and
// load them as a bundle.
class ToolkitLayoutOwner : public UXObject {
    UX_CLASS(ToolkitLayoutOwner, UXObject)
public:
    void toggleDetails(UXObject* sender)
    {
        ++toggles;
        sender_ = sender;
    }
    // The cast is unchecked, so this action may be connected to a pop-up button only; in kLayout
    // the "quality" pop-up is its one source.
    void setQuality(UXObject* sender) { quality = static_cast<UXPopUpButton*>(sender)->selectedTag(); }
    UXRef<UXButton> detailsButton;
    UXRef<UXTextField> valueField;
    UXRef<UXPopUpButton> qualityPopup;
    UXRef<UXSlider> gainSlider;
    int toggles = 0;
    // A bare pointer that keeps nothing alive; the test compares it with the button that the
    // detailsButton outlet holds.
    UXObject* sender_ = nullptr;
    // Starts at a number that no item in kLayout has as its tag (0, 1 and 2), so the 1 expected
    // later can come only from setQuality.
    int quality = -2;
};

// The bypass cell a layout's button is given by re-archiving its cell under this class.
class FixtureBypassCell : public UXButtonCell {
    UX_CLASS(FixtureBypassCell, UXButtonCell)
};

// Turns a pointer to one of the owner's fields into the setter the registry stores; T is deduced
// from the field, so one template serves all four outlets.
template <class T>
UXClassDescription::OutletSetter setField(UXRef<T> ToolkitLayoutOwner::*member)
{
    return [member](UXObject* self, UXObject* value) {
        // An object of another class becomes null here instead of being stored under the wrong
        // type. The cast of self is unchecked and relies on the setter being registered for
        // ToolkitLayoutOwner alone.
        static_cast<ToolkitLayoutOwner*>(self)->*member = dynamic_cast<T*>(value);
    };
}

void registerFixtures()
{
    // The initializer of a function's static variable runs once per process, so every test can
    // call this and the descriptions are still added a single time.
    static bool done = [] {
        UXRegisterToolkitClasses();
        auto& registry = UXClassRegistry::shared();
        // These strings must match the "outlet" and "action" names in kLayout's connections, with
        // the colon at the end of an action's name. Renaming one means changing both places.
        registry.add(UXClassDescription::of<ToolkitLayoutOwner>()
                         .withOutlet("detailsButton", setField(&ToolkitLayoutOwner::detailsButton))
                         .withOutlet("valueField", setField(&ToolkitLayoutOwner::valueField))
                         .withOutlet("qualityPopup", setField(&ToolkitLayoutOwner::qualityPopup))
                         .withOutlet("gainSlider", setField(&ToolkitLayoutOwner::gainSlider))
                         .withAction("toggleDetails:", &ToolkitLayoutOwner::toggleDetails)
                         .withAction("setQuality:", &ToolkitLayoutOwner::setQuality));
        // The coder creator is there for the archiving test, in which an unarchiver has to build
        // this class from the archive of a plain UXButtonCell.
        registry.add(UXClassDescription::of<FixtureBypassCell>("UXButtonCell").withCoderCreator<FixtureBypassCell>());
        return true;
    }();
    (void)done;
}

// Three tests share this text and depend on its details. The box must stay the fifth and last
// subview, since it is fetched by index 4 and by back(), and the spelling of "toolTip": "Details"
// is searched for literally by the reload test. Connections refer to objects by "id", with "File's
// Owner" standing for the object passed to the loader.
const char* kLayout = R"({
  "objects": [
    {"$class": "UXView", "id": "root", "frame": "{{0, 0}, {300, 200}}", "subviews": [
      {"$class": "UXButton", "id": "details", "frame": "{{10, 10}, {13, 13}}", "buttonType": 6,
       "bezelStyle": 5, "title": "", "state": 1, "toolTip": "Details", "tag": 3},
      {"$class": "UXTextField", "id": "value", "frame": "{{40, 10}, {80, 22}}", "value": "12.5 dB",
       "tag": 7, "bezeled": false, "drawsBackground": false, "editable": false, "alignment": 1,
       "fontName": "Helvetica", "fontSize": 9, "textColor": [1, 0, 0, 1], "showsFocusRing": false},
      {"$class": "UXPopUpButton", "id": "quality", "frame": "{{130, 10}, {100, 22}}", "controlSize": 2,
       "bordered": false, "selectedTag": 2, "autoenablesItems": false, "items": [
         {"$class": "UXMenuItem", "title": "Low", "tag": 0},
         {"$class": "UXMenuItem", "title": "Medium", "tag": 1},
         {"$class": "UXMenuItem", "title": "High", "tag": 2}]},
      {"$class": "UXSlider", "id": "gain", "frame": "{{10, 50}, {200, 21}}", "minValue": -24, "maxValue": 24,
       "value": 6},
      {"$class": "UXBox", "id": "group", "frame": "{{10, 80}, {200, 100}}", "title": "Band", "subviews": [
        {"$class": "UXButton", "id": "inside", "frame": "{{5, 5}, {60, 20}}", "title": "Flatten"}]}
    ]}
  ],
  "connections": [
    {"outlet": "detailsButton", "source": "File's Owner", "destination": "details"},
    {"outlet": "valueField", "source": "File's Owner", "destination": "value"},
    {"outlet": "qualityPopup", "source": "File's Owner", "destination": "quality"},
    {"outlet": "gainSlider", "source": "File's Owner", "destination": "gain"},
    {"outlet": "nextKeyView", "source": "value", "destination": "gain"},
    {"action": "toggleDetails:", "source": "details", "destination": "File's Owner"},
    {"action": "setQuality:", "source": "quality", "destination": "File's Owner"},
    {"action": "takeFloatValueFrom:", "source": "gain", "destination": "value"}
  ]
})";

} // namespace

TEST(UXToolkitLayoutTest, LoadsControlsWithTheirArchivedKeysAndConnections)
{
    registerFixtures();
    UXRef<ToolkitLayoutOwner> owner = UX::make<ToolkitLayoutOwner>();
    UXRef<UXArray> objects = UXLayoutLoader::loadLayoutFromJSON(kLayout, owner, "Toolkit");
    ASSERT_TRUE(objects);

    UXButton* details = owner->detailsButton;
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->frame(), UXMakeRect(10, 10, 13, 13));
    // Layouts hold enumerators as plain numbers: 6 is read as the on-off type here and bezelStyle
    // 5 as disclosure. Renumbering those enumerations would change the meaning of layouts already
    // written.
    EXPECT_EQ(details->buttonType(), UXButtonTypeOnOff);
    EXPECT_EQ(details->bezelStyle(), UXBezelStyleDisclosure);
    EXPECT_EQ(details->state(), UXOnState);
    EXPECT_EQ(details->tag(), 3);
    ASSERT_NE(details->toolTip(), nullptr);
    EXPECT_EQ(details->toolTip()->UTF8String(), "Details");
    // The layout starts the button in state 1, so a single click must turn it off and send its
    // action exactly once.
    details->performClick(nullptr);
    EXPECT_EQ(details->state(), UXOffState);
    EXPECT_EQ(owner->toggles, 1);
    EXPECT_EQ(owner->sender_, details);

    UXTextField* value = owner->valueField;
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->stringValue()->UTF8String(), "12.5 dB");
    // The number is taken from the start of the text "12.5 dB" and the unit after it is ignored.
    EXPECT_FLOAT_EQ(value->floatValue(), 12.5f);
    EXPECT_EQ(value->tag(), 7);
    EXPECT_FALSE(value->isEditable());
    EXPECT_TRUE(value->isSelectable()); // absent flags keep the field's defaults
    EXPECT_FALSE(value->isBezeled());
    EXPECT_FALSE(value->drawsBackground());
    EXPECT_FALSE(value->showsFocusRing());
    EXPECT_EQ(value->alignment(), UXTextAlignmentRight);
    EXPECT_DOUBLE_EQ(value->font()->pointSize(), 9);
    ASSERT_NE(value->textColor(), nullptr);
    EXPECT_DOUBLE_EQ(value->textColor()->redComponent(), 1);
    EXPECT_DOUBLE_EQ(value->textColor()->greenComponent(), 0);

    UXPopUpButton* quality = owner->qualityPopup;
    ASSERT_NE(quality, nullptr);
    EXPECT_EQ(quality->numberOfItems(), 3u);
    EXPECT_EQ(quality->selectedTag(), 2);
    EXPECT_EQ(quality->titleOfSelectedItem()->UTF8String(), "High");
    EXPECT_EQ(quality->controlSize(), UXControlSizeMini);
    EXPECT_FALSE(quality->isBordered());
    EXPECT_FALSE(quality->autoenablesItems());
    // Answers the menu in place of a user by picking the item with tag 1, "Medium". The layout had
    // selected tag 2, so the choice is a real change.
    UXMenu::setScriptedChooser([](UXMenu* menu) { return menu->itemWithTag(1); });
    quality->performClick(nullptr);
    // The chooser is set on the class and not on this pop-up, so it is cleared here to keep it
    // from answering menus opened by later tests.
    UXMenu::setScriptedChooser({});
    EXPECT_EQ(owner->quality, 1);

    UXSlider* gain = owner->gainSlider;
    ASSERT_NE(gain, nullptr);
    EXPECT_DOUBLE_EQ(gain->minValue(), -24);
    EXPECT_DOUBLE_EQ(gain->doubleValue(), 6);
    EXPECT_EQ(value->nextKeyView(), gain);
    // -3.5 lies within the slider's range of -24 to 24 and differs from the field's 12.5, so the
    // field can show it only if the action arrived. This has to come after the checks of the
    // field's loaded text.
    gain->setDoubleValue(-3.5);
    gain->sendAction(); // "takeFloatValueFrom:" to the field
    EXPECT_FLOAT_EQ(value->floatValue(), -3.5f);

    // Views added to a box in a layout go into its content view.
    auto* root = dynamic_cast<UXView*>(objects->objectAtIndex(0));
    ASSERT_NE(root, nullptr);
    // Subviews keep the order of the layout: details is 0, value 1, quality 2, gain 3 and the box
    // 4.
    auto* box = dynamic_cast<UXBox*>(root->subviews()[4].get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->title()->UTF8String(), "Band");
    ASSERT_EQ(box->contentView()->subviews().size(), 1u);
    EXPECT_NE(dynamic_cast<UXButton*>(box->contentView()->subviews()[0].get()), nullptr);
}

// Sends three things through an archive: a whole button, a cell by itself and a pop-up. The cell
// is taken from the button's copy, so its title, state and type have been archived and decoded
// twice by the time they are checked.
TEST(UXToolkitLayoutTest, ArchivedControlsRoundTripAndACellCanBeDecodedAsAnotherClass)
{
    registerFixtures();
    UXRef<UXButton> button = UX::makeWithFrame<UXButton>(UXMakeRect(4, 5, 60, 20));
    button->setButtonType(UXButtonTypeSwitch);
    button->setTitle("Bypass");
    button->setState(UXOnState);
    button->setTag(12);
    button->setActionName("setBypassed:");

    UXRef<UXDictionary> archive = UXKeyedArchiver::archivedDictionaryWithRootObject(button);
    ASSERT_TRUE(archive);
    UXRef<UXError> error;
    UXRef<UXButton> copy = ux_dynamic_cast<UXButton>(UXKeyedUnarchiver::unarchiveObjectWithDictionary(archive, &error));
    ASSERT_TRUE(copy) << (error ? error->description()->UTF8String() : "");
    EXPECT_EQ(copy->frame(), button->frame());
    EXPECT_EQ(copy->buttonType(), UXButtonTypeSwitch);
    EXPECT_EQ(copy->title()->UTF8String(), "Bypass");
    EXPECT_EQ(copy->state(), UXOnState);
    EXPECT_EQ(copy->tag(), 12);
    EXPECT_EQ(copy->actionName(), "setBypassed:");

    // Re-archive the cell and decode it as the bypass cell class, keeping its settings.
    UXRef<UXKeyedArchiver> archiver = UX::make<UXKeyedArchiver>();
    UXRef<UXDictionary> cellArchive = archiver->encodeRootObject(copy->cell());
    ASSERT_TRUE(cellArchive);
    UXRef<UXKeyedUnarchiver> unarchiver = UX::make<UXKeyedUnarchiver>(cellArchive.get());
    // Must come before decoding starts: the first name is the class to build, the second the class
    // name found in the archive.
    unarchiver->setClass("FixtureBypassCell", "UXButtonCell");
    UXRef<FixtureBypassCell> bypass = ux_dynamic_cast<FixtureBypassCell>(unarchiver->decodeRootObject());
    ASSERT_TRUE(bypass);
    EXPECT_EQ(bypass->title()->UTF8String(), "Bypass");
    EXPECT_EQ(bypass->state(), UXOnState);
    EXPECT_EQ(bypass->buttonType(), UXButtonTypeSwitch);
    copy->setCell(bypass);
    EXPECT_EQ(copy->cell(), bypass.get());
    // setCell has to link both ways, the button to its new cell and the cell back to the button
    // that shows it.
    EXPECT_EQ(bypass->controlView(), copy.get());

    // A pop-up's items and selection survive too.
    UXRef<UXPopUpButton> popUp = UX::makeWithFrame<UXPopUpButton>(UXMakeRect(0, 0, 100, 22));
    popUp->addItemsWithTitles({"1 Band", "2 Bands", "3 Bands"});
    // Tags run one ahead of the indexes, so mixing them up would show: tag 2 is "2 Bands", while
    // index 2 is "3 Bands".
    for (int i = 0; i < 3; ++i)
        popUp->itemAtIndex(static_cast<size_t>(i))->setTag(i + 1);
    popUp->selectItemWithTag(3);
    UXRef<UXPopUpButton> popUpCopy = ux_dynamic_cast<UXPopUpButton>(
        UXKeyedUnarchiver::unarchiveObjectWithDictionary(UXKeyedArchiver::archivedDictionaryWithRootObject(popUp)));
    ASSERT_TRUE(popUpCopy);
    EXPECT_EQ(popUpCopy->itemTitles(), popUp->itemTitles());
    EXPECT_EQ(popUpCopy->selectedTag(), 3);
    EXPECT_EQ(popUpCopy->menu()->itemWithTag(2)->title()->UTF8String(), "2 Bands");
}

TEST(UXToolkitLayoutTest, ABadControlEntryFailsTheWholeLoadWithAPreciseLine)
{
    registerFixtures();
    // The cases are a button where a menu item belongs, a string where a list belongs, and an
    // unknown class nested two levels down in a menu.
    struct Case {
        const char* json;
        const char* logged;
    } cases[] = {
        {R"({"objects": [{"$class": "UXPopUpButton", "items": [{"$class": "UXButton"}]}]})", "could not be decoded"},
        {R"({"objects": [{"$class": "UXPopUpButton", "items": "Low"}]})", "could not be decoded"},
        {R"({"objects": [{"$class": "UXPopUpButton", "menu": {"$class": "UXMenu", "items": [{"$class": "Nope"}]}}]})",
         "Nope"},
    };
    for (const auto& c : cases) {
        // A new capture for each case, so that the last message read below belongs to this load.
        LogCapture log;
        // No owner is needed because these layouts have no connections. The null result shows that
        // one bad entry leaves no partial list of objects.
        EXPECT_FALSE(UXLayoutLoader::loadLayoutFromJSON(c.json, nullptr, "Broken")) << c.json;
        ASSERT_GE(log.messages().size(), 1u) << c.json;
        // Searching backwards from position 0 can match only at the very start, so 0 means the
        // message begins with this text. Even the fault nested inside a menu is reported under its
        // top-level object, objects[0].
        EXPECT_EQ(log.messages().back().rfind("Unable to load layout \"Broken\": objects[0]", 0), 0u)
            << log.messages().back();
        EXPECT_TRUE(log.contains(c.logged)) << log.messages().back();
    }
}

// Loaded from a bundle, the layout's texts come from the bundle's string table: titles, tooltips
// and field texts, nested menu items included; numbers, ids and missing keys stay as written.
TEST(UXToolkitLayoutTest, TextsOfALayoutComeFromTheBundlesStringTable)
{
    registerFixtures();
    TemporaryFolder folder;
    fs::create_directories(folder.path() / "layouts");
    fs::create_directories(folder.path() / "strings/en");
    std::ofstream(folder.path() / "layouts/Toolkit.json") << kLayout;
    // "value" is also the text field's id. If the loader translated that id, a connection still
    // naming "value" would not find the field and the valueField outlet would stay empty. The
    // temporary stream closes at the end of the statement, so the file is complete before the
    // bundle is used.
    std::ofstream(folder.path() / "strings/en/Localizable.json")
        << R"({"Details": "Einzelheiten", "12.5 dB": "12,5 dB", "Medium": "Mittel", "Band": "Bereich",
               "Flatten": "Glätten", "value": "not an id"})";
    UXRef<UXBundle> bundle =
        UX::make<UXBundle>(std::string_view("org.tessel.test.strings"), std::string_view(folder.path().string()));
    UXRef<ToolkitLayoutOwner> owner = UX::make<ToolkitLayoutOwner>();
    UXRef<UXArray> objects = UXLayoutLoader::loadLayoutNamed("Toolkit", bundle, owner);
    ASSERT_TRUE(objects);

    EXPECT_EQ(owner->detailsButton->toolTip()->UTF8String(), "Einzelheiten");
    // The whole text is the key, number and unit together, so a translation can change the decimal
    // sign too.
    EXPECT_EQ(owner->valueField->stringValue()->UTF8String(), "12,5 dB");
    EXPECT_EQ(owner->qualityPopup->itemAtIndex(1)->title()->UTF8String(), "Mittel");
    EXPECT_EQ(owner->qualityPopup->itemAtIndex(0)->title()->UTF8String(), "Low") << "not in the table";
    EXPECT_DOUBLE_EQ(owner->gainSlider->doubleValue(), 6) << "numbers are no texts";
    auto* root = dynamic_cast<UXView*>(objects->objectAtIndex(0));
    ASSERT_NE(root, nullptr);
    auto* box = dynamic_cast<UXBox*>(root->subviews().back().get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->title()->UTF8String(), "Bereich");

    // The same text without a bundle stays as written.
    UXRef<ToolkitLayoutOwner> plain = UX::make<ToolkitLayoutOwner>();
    // Runs after the translated load of the same text, so it also shows that translated strings do
    // not stick to the text.
    ASSERT_TRUE(UXLayoutLoader::loadLayoutFromJSON(kLayout, plain, "Toolkit"));
    EXPECT_EQ(plain->detailsButton->toolTip()->UTF8String(), "Details");
}

// A layout loaded again is built from the file as it stands and the string table of the bundle
// it is loaded from, into objects of its own, however often the same text was loaded before.
TEST(UXToolkitLayoutTest, ALayoutLoadedAgainFollowsItsFileAndBundle)
{
    registerFixtures();
    auto makeBundle = [](const TemporaryFolder& folder, const std::string& layout, const char* strings) {
        // The folder's name makes the identifier different for each bundle, so the two bundles
        // here are not taken for one another.
        const std::string identifier = "org.tessel.test.reload." + folder.path().filename().string();
        fs::create_directories(folder.path() / "layouts");
        fs::create_directories(folder.path() / "strings/en");
        std::ofstream(folder.path() / "layouts/Toolkit.json", std::ios::trunc) << layout;
        std::ofstream(folder.path() / "strings/en/Localizable.json") << strings;
        return UX::make<UXBundle>(std::string_view(identifier), std::string_view(folder.path().string()));
    };
    // The returned array is dropped at once; the controls the tests use live on through the
    // owner's outlets. EXPECT is used because ASSERT cannot stand in a function that returns a
    // value.
    auto load = [](UXBundle* bundle) {
        UXRef<ToolkitLayoutOwner> owner = UX::make<ToolkitLayoutOwner>();
        EXPECT_TRUE(UXLayoutLoader::loadLayoutNamed("Toolkit", bundle, owner));
        return owner;
    };
    // Declared before the bundles, so the folders are removed only after the bundles are gone.
    TemporaryFolder german, french;
    UXRef<UXBundle> first = makeBundle(german, kLayout, R"({"Details": "Einzelheiten", "Medium": "Mittel"})");
    UXRef<UXBundle> second = makeBundle(french, kLayout, R"({"Details": "Détails", "Medium": "Moyen"})");

    UXRef<ToolkitLayoutOwner> a = load(first), b = load(first);
    ASSERT_TRUE(a->qualityPopup && b->qualityPopup);
    EXPECT_NE(a->qualityPopup.get(), b->qualityPopup.get());
    // If loads shared their menu items, emptying this pop-up would also empty the one in b or
    // spoil the next load from the same bundle.
    a->qualityPopup->removeAllItems(); // one load's objects are not another's
    EXPECT_EQ(b->qualityPopup->itemAtIndex(1)->title()->UTF8String(), "Mittel");
    EXPECT_EQ(load(first)->qualityPopup->itemAtIndex(1)->title()->UTF8String(), "Mittel");

    // The same text from another bundle takes that bundle's strings.
    UXRef<ToolkitLayoutOwner> c = load(second);
    EXPECT_EQ(c->detailsButton->toolTip()->UTF8String(), "Détails");
    EXPECT_EQ(c->qualityPopup->itemAtIndex(1)->title()->UTF8String(), "Moyen");

    // A changed file is read again.
    std::string changed = kLayout;
    const size_t at = changed.find("\"toolTip\": \"Details\"");
    // Stops here if kLayout's wording has changed, since replace would throw on a position of
    // npos.
    ASSERT_NE(at, std::string::npos);
    changed.replace(at, std::string("\"toolTip\": \"Details\"").size(), "\"toolTip\": \"Medium\"");
    std::ofstream(german.path() / "layouts/Toolkit.json", std::ios::trunc) << changed;
    // "Medium" is a key in the German table, so "Mittel" shows that the new file was read and
    // translated as well. The old text would still give "Einzelheiten".
    EXPECT_EQ(load(first)->detailsButton->toolTip()->UTF8String(), "Mittel");

    // A malformed file fails every load, each with its log line.
    std::ofstream(german.path() / "layouts/Toolkit.json", std::ios::trunc) << "{\"objects\": [";
    // Two rounds, because the second load of the same bad text must fail as loudly as the first,
    // with one message of its own and the owner's outlet left empty.
    for (int i = 0; i < 2; ++i) {
        LogCapture log;
        UXRef<ToolkitLayoutOwner> owner = UX::make<ToolkitLayoutOwner>();
        EXPECT_FALSE(UXLayoutLoader::loadLayoutNamed("Toolkit", first, owner));
        EXPECT_EQ(log.messages().size(), 1u);
        EXPECT_FALSE(owner->detailsButton);
    }
}
