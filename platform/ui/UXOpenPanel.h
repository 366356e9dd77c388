#pragma once
// UXOpenPanel: the save panel's sibling that asks for files or folders to open (see
// UXSavePanel.h for the window, the types and the scripted answers). It chooses files by
// default; folders too when canChooseDirectories is set (a panel that chooses only folders
// chooses the folder shown when nothing is selected); several at once with
// allowsMultipleSelection. There are no alias files here, so resolving them changes nothing.

#include "platform/ui/UXSavePanel.h"

class UXOpenPanel : public UXSavePanel {
    UX_CLASS(UXOpenPanel, UXSavePanel)
public:
    UXOpenPanel() = default;

    static UXRef<UXOpenPanel> openPanel();
    bool init() override;

    bool canChooseFiles() const { return mCanChooseFiles; }
    void setCanChooseFiles(bool value);
    bool canChooseDirectories() const { return mCanChooseDirectories; }
    void setCanChooseDirectories(bool value);
    bool allowsMultipleSelection() const { return mAllowsMultipleSelection; }
    void setAllowsMultipleSelection(bool value) { mAllowsMultipleSelection = value; }
    bool resolvesAliases() const { return mResolvesAliases; }
    void setResolvesAliases(bool value) { mResolvesAliases = value; }

    // The chosen files and folders as file URLs (folders ending in "/"), in the order chosen.
    UXRef<UXArray> URLs() const;
    // The same as paths (UXString), folders without the trailing "/".
    UXRef<UXArray> filenames() const;

    // Sets the allowed types (none: every file) and runs modally.
    long runModalForTypes(const UXArray* types);

private:
    bool mResolvesAliases = true;
};
