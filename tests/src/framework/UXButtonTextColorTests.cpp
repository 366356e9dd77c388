#include "platform/base/UXDictionary.h"
#include "platform/graphics/UXAttributedString.h"
#include "platform/graphics/UXFont.h"
#include "src/framework/UXButtonTextColor.h"

#include <gtest/gtest.h>

TEST(UXButtonTextColor, SetColoursTheWholeTitleAndTextColorReadsTheFirstCharacter)
{
    UXRef<UXButton> button = UXButton::buttonWithTitle("Details");
    ASSERT_TRUE(button);
    UXRef<UXColor> red = UXColor::colorWithDeviceRed(1, 0, 0, 1);
    setTextColor(*button, red);
    UXRef<UXColor> read = textColor(*button);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->isEqual(red));
    UXRef<UXAttributedString> title = button->attributedTitle();
    ASSERT_EQ(title->UTF8String(), "Details");
    UXRange run;
    ASSERT_TRUE(title->attributeAtIndex(UXForegroundColorAttributeName, 0, &run));
    EXPECT_EQ(run.length, title->length()) << "one run of the colour over the whole title";

    // A title whose first character has attributes but no colour answers none; an empty title
    // or one without attributes answers the control text colour.
    UXRef<UXMutableAttributedString> mixed = UXMutableAttributedString::attributedString(
        "ab", UXAttributedString::attributesWithFont(UXFont::systemFontOfSize(10)));
    mixed->addAttribute(UXForegroundColorAttributeName, red, UXMakeRange(1, 1));
    button->setAttributedTitle(mixed);
    EXPECT_FALSE(textColor(*button));
    button->setAttributedTitle(UXMutableAttributedString::attributedString("plain"));
    EXPECT_TRUE(textColor(*button)->isEqual(UXColor::controlTextColor()));
    button->setAttributedTitle(UXMutableAttributedString::attributedString(""));
    EXPECT_TRUE(textColor(*button)->isEqual(UXColor::controlTextColor()));

    // Setting a colour on an empty title keeps it empty; null takes the colour away.
    setTextColor(*button, red);
    EXPECT_EQ(button->attributedTitle()->length(), 0u);
    button->setAttributedTitle(UXMutableAttributedString::attributedString("x"));
    setTextColor(*button, red);
    setTextColor(*button, nullptr);
    EXPECT_FALSE(button->attributedTitle()->attributeAtIndex(UXForegroundColorAttributeName, 0));
}
