/*
 * Makes the save panel one that picks files and folders to open: init marks it as such, and the
 * results are read from chosenPaths(), where a trailing "/" marks a folder.
 */
#include "platform/ui/UXOpenPanel.h"

#include "platform/base/UXMake.h"
#include "platform/base/UXString.h"

UXRef<UXOpenPanel> UXOpenPanel::openPanel() { return UX::make<UXOpenPanel>(); }

bool UXOpenPanel::init()
{
    // Set before the base init, so it is already true while that runs.
    mIsOpenPanel = true;
    return UXSavePanel::init();
}

void UXOpenPanel::setCanChooseFiles(bool value) { mCanChooseFiles = value; }

void UXOpenPanel::setCanChooseDirectories(bool value) { mCanChooseDirectories = value; }

UXRef<UXArray> UXOpenPanel::URLs() const
{
    UXRef<UXMutableArray> urls = UXMutableArray::array();
    for (const std::string& path : chosenPaths()) {
        bool folder = path.size() > 1 && path.back() == '/';
        urls->addObject(UXURL::fileURLWithPathIsDirectory(folder ? path.substr(0, path.size() - 1) : path, folder).get());
    }
    return urls;
}

UXRef<UXArray> UXOpenPanel::filenames() const
{
    UXRef<UXMutableArray> names = UXMutableArray::array();
    for (std::string path : chosenPaths()) {
        // "/tmp/" is returned as "/tmp"; the length test keeps "/" from becoming an empty path.
        if (path.size() > 1 && path.back() == '/')
            path.pop_back();
        names->addObject(UXStr(path).get());
    }
    return names;
}

long UXOpenPanel::runModalForTypes(const UXArray* types)
{
    setAllowedFileTypes(types);
    return runModal();
}
