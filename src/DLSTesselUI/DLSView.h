#pragma once
// DLSView: the sound-bank synthesizer's editor. A hierarchical pop-up (bankPopup) lists every
// .dls and .sf2 bank of the system's and the user's sound-bank folders and the default bank of
// the unit-components bundle; below it the generic unit view shows the unit's parameters.
// Choosing a bank writes its file URL to property 1100; the pop-up follows the unit's current
// bank (property 1007) through the unit's 1012 event.
//
// The bank tree (fontDictionary) is keyed by display names: a bank by its name, a sub-folder by
// its entry's name; a later entry under a key replaces the earlier one. The scan follows
// symbolic links (a relative target read from the folder that holds the link), scans no folder
// twice in one build (same device and inode: the second stays an empty sub-folder) and goes at
// most kMaxScanDepth folders deep.

#include "platform/base/UXDictionary.h"
#include "platform/base/UXRef.h"
#include "platform/base/UXString.h"
#include "platform/soundnode/SNEventListener.h"
#include "platform/ui/UXView.h"

#include <set>
#include <string>
#include <utility>

class DLSHierarchicalPopupButton;
class SNUnit;

// Sound-bank unit properties (global scope, element 0).
inline constexpr uint32_t kDLSBankNameProperty = 1007;
inline constexpr uint32_t kDLSBankURLProperty = 1100;
inline constexpr uint32_t kDLSBankChangedProperty = 1012;
// The unit's name for the default bank (two trailing blanks), the key of its display name in the
// components bundle's "CustomUI" table and the name of its resource there.
inline constexpr const char* kDLSDefaultBankKey = "Pellavi Music Synthesizer  ";
inline constexpr const char* kDLSCustomUITable = "CustomUI";

// The listener's callback: passes the event on to the view (userData).
void dlsEventCallback(void* userData, UXObject* object, const SoundNodeEvent* event, uint64_t hostTime, float value);

class DLSView : public UXView {
    UX_CLASS(DLSView, UXView)
public:
    static constexpr double kNotificationInterval = 0.05;
    static constexpr double kValueGranularity = 0.05;
    static constexpr uint32_t kGenericViewDisplayFlags = 6;
    static constexpr int kMaxScanDepth = 16;

    DLSView() = default;
    ~DLSView() override;

    // Outlets.
    DLSHierarchicalPopupButton* bankPopupButton() const { return bankPopup.get(); }
    void setBankPopup(DLSHierarchicalPopupButton* popup);
    UXView* genericUnitView() const { return genericView.get(); }
    void setGenericView(UXView* view) { genericView = view; }

    // Binds the unit and builds the bank tree, the pop-up and the generic view.
    void setSN(SNUnit* unit);
    SNUnit* soundNode() const { return mSoundNode; }
    // The pop-up's action: writes the chosen bank's URL to the unit.
    void bankChanged(UXObject* sender);
    // Selects the unit's current bank in the pop-up, sending nothing.
    void updateDisplayedBank();
    void selectBank(UXObject* sender) {}

    // A bank item for the file at the path, stored under its name in a dictionary container or
    // appended to an array container.
    void addItem(const std::string& path, UXObject* container);
    void addDefaultBankName(UXString* name, const std::string& path, UXObject* container);
    // Scans a folder (or takes a regular file) into the container.
    void addItemsInDirectoryPath(const std::string& path, UXObject* container);

    void priv_addListeners();
    void priv_removeListeners();
    void priv_eventListener(UXObject* object, const SoundNodeEvent* event, float value);

    UXDictionary* bankTree() const { return fontDictionary.get(); }
    UXString* defaultBankLocalizedName() const { return mDefaultBankLocalizedName.get(); }
    bool hasListener() const { return hasEventListener; }

    void drawRect(UXRect dirtyRect) override {}
    void viewWillMoveToWindow(UXWindow* newWindow) override;

private:
    void addDefaultBank(UXMutableDictionary* container);
    void scanFolder(const std::string& path, UXObject* container, int depth);
    void installGenericView();

    UXRef<DLSHierarchicalPopupButton> bankPopup;
    UXRef<UXView> genericView;
    SNUnit* mSoundNode = nullptr;
    SNEventListenerRef mSNEventListener = nullptr;
    UXRef<UXString> mDefaultBankLocalizedName;
    UXRef<UXMutableDictionary> fontDictionary;
    bool hasEventListener = false;
    // Folders scanned in the current build, by device and inode.
    std::set<std::pair<unsigned long, unsigned long>> mScannedFolders;
};
