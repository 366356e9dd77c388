/*
 * Makes sure a decoded toggle ends up with a bypass cell. Once the base class has decoded the
 * button, a cell that is already a bypass cell stays; any other is archived again in memory under
 * the bypass cell's class name and decoded as that class, with a fresh cell as the fallback.
 * Initialisation fails only when the base class fails or no cell can be made.
 */
#include "src/controls/KMSynthBypassButton.h"

#include "platform/base/UXLog.h"
#include "platform/base/UXMake.h"
#include "platform/resources/UXKeyedArchiver.h"
#include "platform/resources/UXKeyedUnarchiver.h"
#include "src/controls/SNSynthLocalizable.h"
#include "src/controls/TesselParameterGroupClasses.h"

bool KMSynthBypassButton::initWithCoder(UXCoder* coder)
{
    if (!UXButton::initWithCoder(coder))
        return false;
    if (!bypassCell()) {
        UXRef<KMSynthBypassButtonCell> replacement = bypassCellReplacing(cell());
        if (!replacement)
            return false;
        setCell(replacement.get());
    }
    UXRef<UXString> tip = SNSynthLocalizedString(staticClassName(), "Bypass");
    setToolTip(tip.get());
    return true;
}

UXRef<KMSynthBypassButtonCell> KMSynthBypassButton::bypassCellReplacing(UXCell* plain) const
{
    // The unarchiver makes the bypass cell by its registered name.
    TesselRegisterParameterGroupClasses();
    if (plain) {
        UXRef<UXKeyedArchiver> archiver = UX::make<UXKeyedArchiver>();
        // Must come before encoding: the archive then names the bypass cell's class in place of
        // the plain cell's, so decoding runs the bypass cell's initWithCoder on the plain cell's
        // settings.
        archiver->setClassName(KMSynthBypassButtonCell::staticClassName(), plain->className());
        UXRef<UXDictionary> archive = archiver->encodeRootObject(plain);
        if (archive && !archiver->failed()) {
            UXRef<UXObject> decoded = UXKeyedUnarchiver::unarchiveObjectWithDictionary(archive.get());
            if (auto* replacement = dynamic_cast<KMSynthBypassButtonCell*>(decoded.get()))
                return UXRef<KMSynthBypassButtonCell>(replacement);
        }
        UXLog("KMSynthBypassButton: the archived %s could not be read as a bypass cell; its state is kept.",
              plain->className());
    }
    // Also reached when the button had no cell at all; then there is no state to copy.
    UXRef<KMSynthBypassButtonCell> fresh = UX::make<KMSynthBypassButtonCell>();
    if (fresh && plain) {
        fresh->setState(plain->state());
        fresh->setEnabled(plain->isEnabled());
    }
    return fresh;
}
