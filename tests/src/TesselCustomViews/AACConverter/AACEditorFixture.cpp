/*
 * Puts the converter's editor into a window over a simulated unit and reads its state back for the
 * tests. The unit is made and prepared first, then the factory builds the view for it, and the
 * view goes into a window whose backing scale is already set. The later calls go straight to the
 * opened unit and editor, so they need an open that succeeded; only closing copes with a missing
 * editor or window.
 */
#include "tests/src/TesselCustomViews/AACConverter/AACEditorFixture.h"

#include "host/units/SNSimulatedUnitCatalog.h"
#include "src/TesselCustomViews/AACConverter/AACConverterStrings.h"
#include "platform/base/UXMake.h"
#include "platform/ui/UXPopUpButton.h"

#include <gtest/gtest.h>

AACEditor AACEditor::open(UITestDriver& driver, const char* unitName,
                          const std::function<void(SNAACConverterUnit*)>& prepare, double scale)
{
    AACEditor opened;
    UXRef<SNSimulatedUnit> unit = SNSimulatedUnitCatalog::shared().makeUnit(unitName);
    opened.unit = UXRef<SNAACConverterUnit>(dynamic_cast<SNAACConverterUnit*>(unit.get()));
    if (!opened.unit) {
        ADD_FAILURE() << "no simulated unit " << unitName;
        return opened;
    }
    // The unit is prepared before the factory sees it, so the editor's first reads already find
    // the prepared state.
    if (prepare)
        prepare(opened.unit);
    opened.factory = UX::make<SNAACConverterFactory>();
    UXRef<UXView> view = opened.factory->uiViewForSoundNode(opened.unit, UXMakeSize(0, 0));
    opened.editor = UXRef<SNAACConverterCustomView>(dynamic_cast<SNAACConverterCustomView*>(view.get()));
    if (!opened.editor) {
        ADD_FAILURE() << "the factory made no editor";
        return opened;
    }
    const UXSize size = opened.editor->frame().size;
    // The height is that of the expanded editor, not of its present frame, so opening the details
    // later still fits the window.
    opened.window = driver.makeWindow(UXMakeRect(100, 100, size.width, kAACExpandedHeight), UXWindowStyleMaskTitled);
    opened.window->setBackingScaleFactor(scale);
    opened.window->contentView()->addSubview(opened.editor);
    driver.advance(0);
    return opened;
}

void AACEditor::close()
{
    if (editor)
        editor->removeFromSuperview();
    if (window)
        window->close();
}

std::vector<std::string> AACEditor::popupTitles() const { return editor->encoderPopupButton()->itemTitles(); }

std::string AACEditor::selectedTitle() const
{
    UXRef<UXString> title = editor->encoderPopupButton()->titleOfSelectedItem();
    return title ? title->UTF8String() : std::string();
}

long AACEditor::selectedIndex() const { return editor->encoderPopupButton()->indexOfSelectedItem(); }

void AACEditor::automate(float format, float strategy, float rateQuality)
{
    unit->automateParameter(0, kSNScope_Global, 0, format);
    unit->automateParameter(1, kSNScope_Global, 0, strategy);
    unit->automateParameter(2, kSNScope_Global, 0, rateQuality);
}

uint32_t AACEditor::property(uint32_t id) const
{
    // A property without a value gives 0xffffffff, which no test expecting 0 or 1 can mistake for
    // an answer.
    return unit->propertyValue<uint32_t>(id, kSNScope_Global, 0).value_or(0xffffffffu);
}

std::vector<std::pair<uint32_t, float>> AACEditor::parameterSets() const
{
    std::vector<std::pair<uint32_t, float>> sets;
    for (const SNSimulatedCallRecord& call : unit->calls())
        if (call.call == SNSimulatedCall::SetParameter)
            sets.emplace_back(call.id, call.value);
    return sets;
}

size_t AACEditor::propertyReads(uint32_t id) const
{
    size_t reads = 0;
    for (const SNSimulatedCallRecord& call : unit->calls())
        if (call.call == SNSimulatedCall::GetProperty && call.id == id)
            ++reads;
    return reads;
}

// Searches depth first, the view itself before its subviews, and compares the whole title. With
// two buttons of one title, the one met first in subview order wins.
UXButton* findButton(UXView* view, const std::string& title)
{
    if (!view)
        return nullptr;
    if (auto* button = dynamic_cast<UXButton*>(view))
        if (button->title() && button->title()->UTF8String() == title)
            return button;
    for (const UXRef<UXView>& subview : view->subviews())
        if (UXButton* found = findButton(subview.get(), title))
            return found;
    return nullptr;
}
