#pragma once
// AACEncodingViewKeyController: the hot-key sheet of the AAC converter editor, which shows the
// key of each action (texts of the layout). Done and Cancel only take the sheet away.

#include "platform/base/UXObject.h"
#include "platform/base/UXRef.h"
#include "platform/base/UXWeak.h"

class SNAACConverterCustomView;
class UXButton;
class UXTextField;
class UXWindow;

class AACEncodingViewKeyController : public UXObject {
    UX_CLASS(AACEncodingViewKeyController, UXObject)
public:
    bool init() override { return true; }
    void setOwner(SNAACConverterCustomView* view) { owner = view; }
    UXWindow* settingsSheet() const { return keySettingsSheet.get(); }
    void setSettingsSheet(UXWindow* sheet);

    // Outlets: the fields of the actions' keys and the two buttons.
    void setMonitorSourceAuditionField(UXTextField* field);
    void setMonitorCodecAuditionField(UXTextField* field);
    void setClearClipField(UXTextField* field);
    void setMonitorSourceTestField(UXTextField* field);
    void setMonitorATestField(UXTextField* field);
    void setMonitorBTestField(UXTextField* field);
    void setChooseATestField(UXTextField* field);
    void setChooseBTestField(UXTextField* field);
    void setDoneButton(UXButton* button);
    void setCancelButton(UXButton* button);

    void donePressed(UXObject* sender);
    void cancelPressed(UXObject* sender);
    void settingsSheetDidEnd(UXWindow* sheet, long returnCode, void* contextInfo);

private:
    UXWeak<SNAACConverterCustomView> owner;
    UXRef<UXWindow> keySettingsSheet;
    UXRef<UXTextField> monitorSourceAuditionField, monitorCodecAuditionField, clearClipField, monitorSourceTestField,
        monitorATestField, monitorBTestField, chooseATestField, chooseBTestField;
    UXRef<UXButton> doneButton;
    UXRef<UXButton> cancelButton;
};
