// The network send editor on the "netsend" unit: the port parser, the fields' edits through the
// keyboard (written, refused and shown again), the format menu's titles and selection, the
// password written only after typing, the Connect button, the status texts and the listener's
// life with the view's superview.

#include "host/units/SNNetSendUnit.h"
#include "host/units/SNScram.h"
#include "platform/soundnode/SoundNode.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXMenuItem.h"
#include "src/RemoteUI/SNNetSendView.h"
#include "host/units/SNNetReceiveUnit.h"
#include "platform/resources/UXBundle.h"
#include "src/RemoteUI/SNNetReceiveViewFactory.h"
#include "src/RemoteUI/SNNetSendViewFactory.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/OpenedEditor.h"
#include "tests/support/SNCallRecorder.h"

#include <gtest/gtest.h>

namespace {

using Opened = OpenedEditor<SNNetSendViewFactory, SNNetSendUnit, SNNetSendView>;

// Each test gets a fresh editor opened on its own unit. The tests type through the driver or call
// the view's actions, then compare what the view shows with what the unit holds and with its call
// log.
class SNNetSendViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        opened = openEditorOnUnit<SNNetSendViewFactory, SNNetSendUnit, SNNetSendView>(driver, {});
        ASSERT_TRUE(opened.editor);
    }
    // This runs even when the assertion in SetUp fails, and the last test of the fixture clears
    // the editor itself, so the reference can be null here. Leaving the superview is also what
    // ends the view's listener and its hold on itself; without it the view would outlive the test.
    void TearDown() override
    {
        if (opened.editor)
            opened.editor->removeFromSuperview();
    }
    SNNetSendView* view() const { return opened.editor.get(); }
    SNNetSendUnit* unit() const { return opened.unit.get(); }
    // Types into a field as a user does: all its text selected, the text, then `end` (Tab or Return).
    void typeInto(UXTextField* field, std::string_view text, uint16_t end = UXKeyCodeTab)
    {
        // With everything selected, the typed text replaces the old value instead of being added
        // to it.
        field->selectText(nullptr);
        driver.typeText(text);
        driver.pressKey(end);
        driver.advance(0);
    }
    // The result is dereferenced unchecked, so the unit must answer the port property as a
    // uint32_t.
    uint32_t unitPort() const { return *unit()->propertyValue<uint32_t>(SNNetSendUnit::kPortProperty, 0, 0); }
    std::string text(UXControl* control) const { return control->stringValue()->UTF8String(); }
    // Filters the unit's call log down to the writes of one property, in call order. The log runs
    // on until clearCalls, so a test that counts writes either clears it first or means to include
    // those made while the editor opened.
    std::vector<SNSimulatedCallRecord> sets(uint32_t property) const
    {
        std::vector<SNSimulatedCallRecord> found;
        for (const SNSimulatedCallRecord& call : unit()->calls())
            if (call.call == SNSimulatedCall::SetProperty && call.id == property)
                found.push_back(call);
        return found;
    }

    // Declared before the opened editor so that it is destroyed after it: members go in reverse
    // order.
    UITestDriver driver;
    Opened opened;
};

TEST(SNNetSendViewPort, ParsesDigitsSkippingPointsAndCommasAndRefusesPastTheLargestPort)
{
    // An absent port means refused. 4294968320 is 2^32 + 1024, so a parser that let 32 bits wrap
    // would return 1024, a believable port. "5280x1" shows that parsing stops at the first other
    // character once digits were read, while "x52800" has none before it and is refused.
    const struct {
        const char* text;
        std::optional<uint32_t> port;
    } cases[] = {
        {"52800", 52800},     {"52,800", 52800},  {"52.800", 52800},   {"  8000 studio", 8000},
        {"5280x1", 5280},     {"\t1024", 1024},   {"65535", 65535},    {"65536", std::nullopt},
        {"4294968320", std::nullopt},            {"99999999999999", std::nullopt},
        {"", std::nullopt},   {"   ", std::nullopt}, {"x52800", std::nullopt}, {",.", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SNNetSendView::parsePort(c.text), c.port) << '"' << c.text << '"';
}

TEST_F(SNNetSendViewTest, OpensShowingTheUnitAndRetitlesTheFormats)
{
    EXPECT_EQ(text(view()->statusField()), "Not Connected");
    EXPECT_EQ(text(view()->portTextBox()), "52800");
    EXPECT_EQ(text(view()->serviceNameField()), "Tessel Send");
    EXPECT_EQ(view()->disconnectButton()->title()->UTF8String(), "Connect");
    UXPopUpButton* menu = view()->formatMenu();
    // An assertion rather than an expectation, because the lines below index into the menu.
    ASSERT_EQ(menu->numberOfItems(), 18u);
    EXPECT_EQ(menu->selectedTag(), 0);
    // Filled in from the formats with the host's (absent) translation: the keys show.
    EXPECT_EQ(menu->itemAtIndex(0)->title()->UTF8String(), "32 bit floating point PCM");
    EXPECT_EQ(menu->itemAtIndex(6)->title()->UTF8String(), "IMA 4:1");
    EXPECT_EQ(menu->itemAtIndex(10)->title()->UTF8String(), "AAC 64 kbps per channel");
    EXPECT_EQ(menu->itemAtIndex(14)->title()->UTF8String(), "AAC Low Delay 64 kbps per channel");
    EXPECT_EQ(menu->itemAtIndex(5)->title()->UTF8String(), "Speech, low bandwidth"); // the layout's
}

TEST_F(SNNetSendViewTest, APortIsWrittenOnlyInRangeAndARefusedOneShowsTheUnitsPortAgain)
{
    typeInto(view()->portTextBox(), "52,811");
    EXPECT_EQ(unitPort(), 52811u);
    EXPECT_EQ(text(view()->portTextBox()), "52811"); // the unit's event showed its value
    // Drops the accepted write of 52811, so that any port write found in the loop comes from a
    // refused text.
    unit()->clearCalls();
    // The texts fail for different reasons: 65536 is one past the largest port, 1023 is a number
    // below the range the field accepts, 4294968320 would wrap to 1024 in 32 bits, and the last
    // has no digits.
    for (const char* refused : {"65536", "1023", "4294968320", "port"}) {
        typeInto(view()->portTextBox(), refused);
        EXPECT_TRUE(sets(SNNetSendUnit::kPortProperty).empty()) << refused;
        EXPECT_EQ(text(view()->portTextBox()), "52811") << refused;
    }
    // A port the unit refuses (the first write fails) also shows the unit's value.
    unit()->injectFailure(SNSimulatedCall::SetProperty, SNNetSendUnit::kPortProperty, {kSNErr_InvalidValue, 1});
    // 40000 is in range, so the view does try the write and only the injected failure turns it
    // down.
    typeInto(view()->portTextBox(), "40000", UXKeyCodeReturn);
    EXPECT_EQ(text(view()->portTextBox()), "52811");
    EXPECT_EQ(unitPort(), 52811u);
}

TEST_F(SNNetSendViewTest, UnitChangesFollowButAPortOutsideTheUsersRangeAndAnUnknownFormatDoNot)
{
    uint32_t low = 80;
    // Written straight to the unit, past the view's range check. The unit takes 80, yet the field
    // must keep showing 52800.
    ASSERT_EQ(SoundNodeSetProperty(unit(), SNNetSendUnit::kPortProperty, 0, 0, &low, 4), kSNNoErr);
    unit()->forceFormat(99);
    driver.advance(0.5);
    EXPECT_EQ(text(view()->portTextBox()), "52800");
    // No item carries tag 99, so the menu ends with no selection instead of keeping the former
    // one, which would show a wrong format.
    EXPECT_EQ(view()->formatMenu()->selectedItem(), nullptr);
    unit()->forceFormat(7);
    driver.advance(0.5);
    EXPECT_EQ(view()->formatMenu()->selectedTag(), 7);

    unit()->automateParameter(0, 0, 0, 5);
    driver.advance(0.5);
    EXPECT_EQ(text(view()->statusField()), "Listening");
    // 6 is just past the status 5 shown above and -1 lies below zero. Both must leave the text as
    // it was.
    view()->setStatus(6);
    view()->setStatus(-1);
    EXPECT_EQ(text(view()->statusField()), "Listening");
    unit()->automateParameter(0, 0, 0, 2);
    driver.advance(0.5);
    EXPECT_EQ(text(view()->statusField()), "Overflow");
}

TEST_F(SNNetSendViewTest, FormatAndServiceNameAreWrittenAndARefusedNameShowsTheUnitsAgain)
{
    UXPopUpButton* menu = view()->formatMenu();
    menu->selectItemWithTag(10);
    // The action is called directly with the menu as sender; it takes the format from the selected
    // item's tag, here 10.
    view()->setFormat(menu);
    EXPECT_EQ(unit()->propertyValue<int32_t>(SNNetSendUnit::kFormatProperty, 0, 0), 10);

    typeInto(view()->serviceNameField(), "Booth");
    // Reads the name from the unit anew at each call, so the same lambda serves before and after
    // the refused edit.
    auto name = [&] { return dynamic_cast<UXString*>(unit()->propertyObject(SNNetSendUnit::kServiceNameProperty, 0, 0).get())->UTF8String(); };
    EXPECT_EQ(name(), "Booth");
    typeInto(view()->serviceNameField(), std::string(64, 'x'));
    EXPECT_EQ(name(), "Booth");
    EXPECT_EQ(text(view()->serviceNameField()), "Booth");
}

TEST_F(SNNetSendViewTest, ThePasswordIsWrittenOnlyAfterTypingAndBecomesAVerifier)
{
    // A copy, not a reference, because the unit's verifier is replaced below and the old key is
    // needed for comparison.
    const SNScram::Key before = unit()->verifier().storedKey;
    // Through the field without typing: nothing is written.
    view()->passwordBox()->selectText(nullptr);
    driver.pressKey(UXKeyCodeTab);
    driver.advance(0);
    // Calling the action directly must not write either. The log was not cleared, so the empty
    // result also covers the opening of the editor.
    view()->setPassword(view()->passwordBox());
    EXPECT_TRUE(sets(SNNetSendUnit::kPasswordProperty).empty());

    typeInto(view()->passwordBox(), "hunter22");
    EXPECT_EQ(sets(SNNetSendUnit::kPasswordProperty).size(), 1u);
    const SNScram::Verifier& now = unit()->verifier();
    EXPECT_FALSE(SNScram::constantTimeEqual(now.storedKey, before));
    // The stored key depends on the salt and the iteration count, so the expected one is derived
    // with the unit's own values rather than compared with a constant.
    EXPECT_TRUE(SNScram::constantTimeEqual(SNScram::makeVerifier("hunter22", now.salt, now.iterations).storedKey, now.storedKey));
    // Leaving the field again without typing writes nothing more.
    view()->passwordBox()->selectText(nullptr);
    driver.pressKey(UXKeyCodeTab);
    driver.advance(0);
    EXPECT_EQ(sets(SNNetSendUnit::kPasswordProperty).size(), 1u);
}

TEST_F(SNNetSendViewTest, ConnectWritesThePortThenTheFlagAndTheButtonFollows)
{
    // Sets the text without ending an edit, so the port is still unwritten when the button's
    // action runs.
    view()->portTextBox()->setStringValue("52,899");
    unit()->clearCalls();
    view()->disconnect(view()->disconnectButton());
    std::vector<uint32_t> order;
    for (const SNSimulatedCallRecord& call : unit()->calls())
        if (call.call == SNSimulatedCall::SetProperty)
            order.push_back(call.id);
    // Port first, then flag, and no other property write: the whole list is compared, so an extra
    // write fails too.
    EXPECT_EQ(order, (std::vector<uint32_t>{SNNetSendUnit::kPortProperty, SNNetSendUnit::kDisconnectProperty}));
    EXPECT_EQ(unitPort(), 52899u);
    EXPECT_EQ(view()->disconnectButton()->title()->UTF8String(), "Disconnect");
    driver.advance(0.5);
    // Whether the unit really listens can depend on the machine, so the text is checked against
    // the unit's own state.
    EXPECT_EQ(text(view()->statusField()), unit()->isListening() ? "Listening" : "Not Connected");
    // The same action toggles: this second call disconnects.
    view()->disconnect(view()->disconnectButton());
    driver.advance(0.5);
    EXPECT_EQ(view()->disconnectButton()->title()->UTF8String(), "Connect");
    EXPECT_EQ(text(view()->statusField()), "Not Connected");
    EXPECT_FALSE(unit()->isListening());
}

TEST_F(SNNetSendViewTest, LeavingTheSuperviewEndsTheListenerOnceAndForAll)
{
    // Does not keep the view alive, so it can tell at the end whether the view was freed.
    UXWeak<SNNetSendView> weak(view());
    EXPECT_TRUE(view()->hasListener());
    UXRef<SNNetSendView> held = opened.editor;
    held->removeFromSuperview();
    EXPECT_FALSE(held->hasListener());
    opened.window->contentView()->addSubview(held);
    EXPECT_FALSE(held->hasListener()); // no new setSN, no listener
    // A second removal must not give up the self-reference again, which would release the view
    // while it is still held here.
    held->removeFromSuperview();
    // The self-reference went once: the view goes with the last outside reference.
    opened.editor = nullptr;
    held = nullptr;
    EXPECT_FALSE(weak.lock());
}

} // namespace

namespace {

// A factory whose bundle has no layouts logs the platform's line and makes no view, for both
// editors.
template <class Factory, class Unit>
void expectNoViewWithoutItsLayout()
{
    TemporaryFolder empty;
    UXRef<UXBundle> bundle = UX::make<UXBundle>(std::string_view("org.tessel.test.empty"), empty.path().string());
    UXBundle::registerClass(Factory::staticClassName(), bundle.get());
    UXRef<SNSimulatedUnit> unit = SNSimulatedUnitCatalog::shared().makeUnit(Unit::kUnitName);
    LogCapture log;
    UXRef<UXView> view = UX::make<Factory>()->uiViewForSoundNode(unit, UXMakeSize(0, 0));
    // The registration goes by class name and outlasts this function, so the editors' bundle is
    // put back before the temporary one goes and before later code looks up the factory's
    // resources.
    UXBundle::registerClass(Factory::staticClassName(), UXBundle::editorsBundle());
    EXPECT_EQ(view, nullptr);
    EXPECT_TRUE(log.contains("Unable to load nib for view.")) << testing::PrintToString(log.lines());
}

TEST(SNNetViewFactories, AMissingLayoutMakesNoViewAndSaysSo)
{
    expectNoViewWithoutItsLayout<SNNetSendViewFactory, SNNetSendUnit>();
    expectNoViewWithoutItsLayout<SNNetReceiveViewFactory, SNNetReceiveUnit>();
    // The description comes from the "SNRemote" table.
    EXPECT_EQ(UX::make<SNNetSendViewFactory>()->description()->UTF8String(), "Orvane's SNNetSend View");
    EXPECT_EQ(UX::make<SNNetReceiveViewFactory>()->description()->UTF8String(), "Orvane's SNNetReceive View");
}

} // namespace
