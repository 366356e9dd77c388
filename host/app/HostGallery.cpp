/*
 * Opens the bundle's editors one after another, writes pictures of them into a folder and ends
 * with an HTML page that shows the pictures. The add lambda in write handles one editor: a plain
 * picture first, then zoomed, details and saved-state variants where the editor has them, each
 * kept as a Shown record. The page is built from these records in the order they were added. A
 * HostError from a session becomes the error text of its record and adds to the failure count, so
 * the run goes on with the next editor. The shared UXApplication is reset between sessions.
 */
#include "host/app/HostGallery.h"

#include "host/app/HostError.h"
#include "host/app/HostLayoutReport.h"
#include "host/app/HostSession.h"
#include "platform/base/UXClassRegistry.h"
#include "platform/base/UXObject.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXControl.h"
#include "platform/ui/UXOutlineView.h"
#include "src/framework/SNTesselUIBase.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Works through the text once, so the ampersand that a replacement brings in is not escaped a
// second time. The double quote is replaced because the results also stand inside double-quoted
// src and alt attributes.
std::string escapeHTML(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// The visible disclosure control of an editor whose details area opens apart from the shared
// view base (its action "toggleShowDetails:"), or null.
UXControl* detailsDisclosure(UXView* view)
{
    // A hidden view ends the search for its whole subtree, so a control that is not hidden itself
    // but sits in a hidden parent is not found.
    if (!view || view->isHidden())
        return nullptr;
    if (auto* control = dynamic_cast<UXControl*>(view); control && control->actionName() == "toggleShowDetails:")
        return control;
    // Depth first, in subview order: the first match wins and the siblings after it are not looked
    // at.
    for (const UXRef<UXView>& subview : view->subviews())
        if (UXControl* found = detailsDisclosure(subview.get()))
            return found;
    return nullptr;
}

// The visible outline in the view tree whose selected row is followed by a row one level deeper
// (an expanded item's first child), or null.
UXOutlineView* outlineWithSelectedParent(UXView* view)
{
    if (!view || view->isHidden())
        return nullptr;
    if (auto* outline = dynamic_cast<UXOutlineView*>(view)) {
        // A negative row means no selection. With row 2 selected at level 0, a row 3 at level 1 is
        // its first child and the outline qualifies; a row 3 at level 0, or no row 3, means there
        // is no child on show.
        const int row = outline->selectedRow();
        if (row >= 0 && row + 1 < outline->numberOfRows() && outline->levelForRow(row + 1) == outline->levelForRow(row) + 1)
            return outline;
    }
    for (const UXRef<UXView>& subview : view->subviews())
        if (UXOutlineView* found = outlineWithSelectedParent(subview.get()))
            return found;
    return nullptr;
}

// One figure of the page. When image is empty, the page prints the error text in its place.
struct Shown {
    std::string title, className, unit, image, error;
};

// The saved view states of an editor kept with the host: "<ClassName>-<variant>.json" files of
// the states folder, by name.
std::vector<fs::path> savedStatesOf(const std::string& className)
{
    std::vector<fs::path> states;
    std::error_code error;
    const fs::path folder = HostGallery::savedStatesFolder();
    // The generic view passes an empty class name and so gets no saved states. A folder that does
    // not exist gives an empty list and not a failure.
    if (className.empty() || !fs::is_directory(folder, error))
        return states;
    const std::string prefix = className + "-";
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        // The 5 is the length of ".json", so the variant name must have at least one character.
        // For the class "Foo" the prefix has 4 characters: "Foo-a.json" has 10, more than 9, and
        // is taken, while "Foo-.json" has just 9 and is left out.
        if (entry.is_regular_file(error) && name.size() > prefix.size() + 5 && name.starts_with(prefix) &&
            entry.path().extension() == ".json")
            states.push_back(entry.path());
    }
    // A directory iterator gives entries in no fixed order; sorting by path keeps the pictures in
    // the same order from run to run.
    std::sort(states.begin(), states.end());
    return states;
}

} // namespace

std::string HostGallery::savedStatesFolder()
{
    // A variable that is set but empty counts as not set.
    if (const char* path = std::getenv("TESSEL_GALLERY_STATES"); path && *path)
        return path;
    std::error_code error;
    // Follows the link to the running executable, so the folder is found beside the program
    // whatever the working directory is. If the link cannot be read, the bare relative name is
    // used and then depends on the working directory.
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string(kSavedStatesFolder) : (executable.parent_path() / kSavedStatesFolder).string();
}

int HostGallery::write(const HostBundle& bundle, const std::string& folder, double scale, size_t* layoutRecords)
{
    std::error_code error;
    fs::create_directories(folder, error);
    // This test decides, not the outcome of create_directories, so a folder that is already there
    // is accepted.
    if (!fs::is_directory(folder, error))
        throw HostError("cannot make the gallery folder " + folder);
    // Checked before the first editor opens, since the index itself is written last, after the
    // pictures.
    HostSession::checkWritable((fs::path(folder) / "index.html").string(), "gallery index");

    std::vector<Shown> shown;
    int failures = 0;
    // An empty className stands for the generic parameter view. It is passed on empty as the
    // factory, while file names and captions use "SNGenericView".
    auto add = [&](const std::string& className, const std::string& unit) {
        Shown s;
        std::string zoomed;
        s.className = className.empty() ? "SNGenericView" : className;
        s.unit = unit;
        s.image = s.className + ".png";
        std::string details;
        HostCommandLine options;
        options.command = HostCommandLine::Command::Open;
        options.factory = className;
        options.unit = unit;
        options.scale = scale;
        try {
            // The session lives inside the try block, so it is gone before the layout records are
            // taken and the application is reset.
            HostSession session(&bundle, options);
            session.open();
            s.unit = session.unitName();
            if (!className.empty()) {
                // A factory of another type, or one without a description, leaves the title empty;
                // the class name is then filled in further down.
                UXRef<UXObject> factory = bundle.createFactory(className);
                if (auto* f = dynamic_cast<SNTesselUIBase*>(factory.get()))
                    if (UXRef<UXString> description = f->description())
                        s.title = description->UTF8String();
            }
            // The plain picture has to come first, because the zoom commands and the disclosure
            // click below change the same open editor.
            session.writePNG((fs::path(folder) / s.image).string());
            // Editors with a zoom are shown zoomed in as well (two steps of the editor's own
            // "zoomIn:" command).
            const UXClassRegistry& registry = UXClassRegistry::shared();
            if (UXView* editor = session.editor(); editor && registry.respondsToAction(editor, "zoomIn:")) {
                registry.sendAction(editor, "zoomIn:", nullptr);
                registry.sendAction(editor, "zoomIn:", nullptr);
                zoomed = s.className + "-zoomed.png";
                session.writePNG((fs::path(folder) / zoomed).string(), true);
            }
            // Editors with a details area of their own are shown with it open as well.
            if (UXControl* disclosure = detailsDisclosure(session.editor())) {
                // The zoom commands are not undone before this click, so an editor that has both
                // is pictured here as the zoom left it.
                disclosure->performClick(nullptr);
                details = s.className + "-details.png";
                session.writePNG((fs::path(folder) / details).string(), true);
            }
        } catch (const HostError& e) {
            s.error = e.what();
            s.image.clear();
            ++failures;
            std::fprintf(stderr, "tessel-host: %s: %s\n", s.className.c_str(), e.what());
        }
        // Taking the records also clears them, so doing it after each session puts them under the
        // right editor. The plain, zoomed and details pictures share one count.
        if (layoutRecords)
            *layoutRecords += HostLayoutReport::take(s.className);
        if (s.title.empty())
            s.title = className.empty() ? "Generic parameter view" : className;
        UXApplication::sharedApplication()->reset();
        shown.push_back(s);
        if (!zoomed.empty()) {
            Shown z = shown.back();
            z.image = zoomed;
            z.title += " (zoomed in)";
            shown.push_back(z);
        }
        if (!details.empty()) {
            // Copies s and not the last record, which may be the zoomed one with its title already
            // extended.
            Shown d = s;
            d.image = details;
            d.title += " (details shown)";
            shown.push_back(d);
        }
        // One more picture for each saved view state kept with the host, opened with that state.
        for (const fs::path& state : savedStatesOf(className)) {
            Shown v = s;
            std::string child;
            // Cuts off the class name and the dash: for class "Foo" and "Foo-a.json" the stem is
            // "Foo-a" and substr(4) gives "a". The position is in range because savedStatesOf
            // accepts just names with that prefix.
            const std::string variant = state.stem().string().substr(className.size() + 1);
            v.image = state.stem().string() + ".png";
            v.title += " (saved state " + variant + ")";
            // s may carry the error of the plain run; this variant must show its own outcome.
            v.error.clear();
            // The other options stay as they were for the plain picture, and the next saved state
            // overwrites this one.
            options.stateIn = state.string();
            try {
                HostSession session(&bundle, options);
                session.open();
                session.writePNG((fs::path(folder) / v.image).string(), true);
                // An outline showing a selected item with children (the sampler's layers and
                // zones): its first child selected as well.
                if (UXOutlineView* outline = outlineWithSelectedParent(session.editor())) {
                    // The child sits one row below its parent, which outlineWithSelectedParent has
                    // already checked to exist.
                    outline->selectRowIndexes({outline->selectedRow() + 1}, false);
                    child = state.stem().string() + "-child.png";
                    session.writePNG((fs::path(folder) / child).string(), true);
                }
            } catch (const HostError& e) {
                v.error = e.what();
                v.image.clear();
                ++failures;
                std::fprintf(stderr, "tessel-host: %s (%s): %s\n", s.className.c_str(), variant.c_str(), e.what());
            }
            if (layoutRecords)
                *layoutRecords += HostLayoutReport::take(s.className);
            UXApplication::sharedApplication()->reset();
            shown.push_back(v);
            if (!child.empty()) {
                Shown c = v;
                c.image = child;
                c.title += ", first child of the selection selected";
                shown.push_back(c);
            }
        }
    };
    for (const HostBundle::Factory& f : bundle.factories())
        add(f.className, f.defaultUnit);
    add("", "generic");

    std::string html = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Tessel editors</title>\n"
                       "<style>body{font-family:sans-serif;background:#222;color:#ddd}"
                       "figure{display:inline-block;margin:12px;vertical-align:top}"
                       "img{border:1px solid #555}figcaption{margin-top:4px}</style></head><body>\n"
                       "<h1>Tessel editors</h1>\n";
    // Titles, units and error messages come from outside this code, so they are escaped before
    // they go into the page.
    for (const Shown& s : shown) {
        html += "<figure>";
        if (!s.image.empty())
            html += "<img src=\"" + escapeHTML(s.image) + "\" alt=\"" + escapeHTML(s.title) + "\">";
        else
            html += "<p>No picture: " + escapeHTML(s.error) + "</p>";
        html += "<figcaption><b>" + escapeHTML(s.title) + "</b> (" + escapeHTML(s.className) + ", unit " +
                escapeHTML(s.unit) + ")</figcaption></figure>\n";
    }
    html += "</body></html>\n";
    HostSession::writeText((fs::path(folder) / "index.html").string(), html, "gallery index");
    return failures;
}
