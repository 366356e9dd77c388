/*
 * Turns the parsed arguments into process-wide settings and then carries out one command. main
 * drops the program name and run does the rest: it parses, installs the identity, the service
 * backends and the control tint, and only then loads a bundle or opens a session, so that code
 * starts with the settings in place. Faults further down arrive as exceptions at the two handlers
 * that close run, which turn them into a message on standard error and an exit status.
 */
#include "host/app/HostApp.h"

#include "host/app/HostBundle.h"
#include "host/app/HostCommandLine.h"
#include "host/app/HostError.h"
#include "host/app/HostGallery.h"
#include "host/app/HostLayoutReport.h"
#include "host/app/HostSession.h"
#include "host/app/HostWindowSystems.h"
#include "platform/base/UXLog.h"
#include "platform/base/UXObject.h"
#include "platform/graphics/UXFont.h"
#include "platform/services/UXCredentialStore.h"
#include "platform/services/UXHostIdentity.h"
#include "platform/services/UXNetServiceDirectory.h"
#include "platform/ui/UXControlTint.h"
#include "src/framework/SNTesselUIBase.h"

#include <cstdio>
#include <exception>

namespace {

constexpr const char* kHostIdentifier = "org.tessel.tessel-host";
constexpr const char* kHostVersion = "0.1";

// A given identity replaces the built-in one whole, so an identifier from the command line is
// never paired with the host's own version.
void declareIdentity(const HostCommandLine& line)
{
    HostIdentityOption identity;
    identity.identifier = kHostIdentifier;
    identity.version = kHostVersion;
    // packedVersion turns "0.1" into 0x00108000; the fallback of 0 would apply only if the
    // constant were changed to a text it refuses.
    identity.numericVersion = HostCommandLine::packedVersion(kHostVersion).value_or(0);
    if (line.identity)
        identity = *line.identity;
    UXHostIdentity::setMainHostIdentity(UXHostIdentity::identity(identity.identifier.c_str(), identity.numericVersion,
                                                                 identity.version.c_str())
                                            .get());
}

int list(const HostBundle& bundle)
{
    for (const HostBundle::Factory& f : bundle.factories()) {
        std::string description;
        // Creates each factory just to ask for its description. A null factory, or an object of
        // another type, fails the cast and leaves the description empty, and the row is still
        // printed.
        UXRef<UXObject> factory = bundle.createFactory(f.className);
        if (auto* ui = dynamic_cast<SNTesselUIBase*>(factory.get()))
            if (UXRef<UXString> text = ui->description())
                description = text->UTF8String();
        std::printf("%s\t%s\tunit %s\n", f.className.c_str(), description.c_str(), f.defaultUnit.c_str());
    }
    if (bundle.factories().empty())
        std::printf("(the bundle has no editors yet; \"open --unit generic\" shows the generic parameter view)\n");
    return 0;
}

// The service directory announces nothing on a network unless asked to; saved passwords go to
// the user's keyring when one answers (decided when the store is first used).
void chooseServices(const HostCommandLine& line)
{
    // Any text other than "avahi" selects the local backend, so announcing on a network takes an
    // explicit request.
    UXNetServiceDirectory::setBackend(line.services == "avahi" ? UXNetServiceDirectory::Backend::avahi
                                                               : UXNetServiceDirectory::Backend::local);
    if (line.credentials == "memory")
        UXCredentialStore::setBackend(UXCredentialStore::Backend::memory);
    else if (line.credentials == "keyring")
        UXCredentialStore::setBackend(UXCredentialStore::Backend::keyring);
    else
        UXCredentialStore::setBackend(UXCredentialStore::Backend::automatic);
    UXCredentialStore::setAutomaticNotice("no keyring answers: saved passwords last until tessel-host ends");
}

} // namespace

int HostApp::main(int argc, char** argv)
{
    // With no arguments the list stays empty, which the parser reports as a missing command.
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    return run(arguments);
}

int HostApp::run(const std::vector<std::string>& arguments)
{
    UXLogSetProcessName("tessel-host");
    try {
        // Parsing happens inside the try block so that a malformed command line reaches the
        // HostError handler below.
        HostCommandLine line = HostCommandLine::parse(arguments);
        // Commands that draw text load the font configuration while the bundle and the unit load.
        if (line.command == HostCommandLine::Command::Open || line.command == HostCommandLine::Command::Gallery)
            UXFont::warmUpInBackground();
        declareIdentity(line);
        chooseServices(line);
        // 0 leaves the current tint alone; the parser stores 1 for blue and 6 for graphite.
        if (line.controlTint != 0)
            UXSetCurrentControlTint(static_cast<UXControlTint>(line.controlTint));
        switch (line.command) {
        case HostCommandLine::Command::Help:
            std::printf("%s\n", HostCommandLine::usage().c_str());
            return 0;
        case HostCommandLine::Command::List:
            // The temporary bundle lives until list returns, so the reference list holds stays
            // valid throughout.
            return list(HostBundle::load(line.bundlePath));
        case HostCommandLine::Command::Gallery: {
            const HostBundle bundle = HostBundle::load(line.bundlePath);
            HostLayoutReport::enable(line.checkLayout);
            size_t layoutRecords = 0;
            // Without --check-layout the gallery gets a null pointer and layoutRecords stays 0, so
            // the status below can only be 0 or 1.
            const int failures = HostGallery::write(bundle, line.galleryFolder, line.scale,
                                                    line.checkLayout ? &layoutRecords : nullptr);
            // Editors that could not be shown outrank layout records: with both present the status
            // is 1.
            if (failures > 0) {
                std::fprintf(stderr, "tessel-host: %d editor(s) could not be shown\n", failures);
                return 1;
            }
            return layoutRecords > 0 ? HostLayoutReport::kStatus : 0;
        }
        case HostCommandLine::Command::Open: {
            // Opening a unit without a factory needs no module, so nothing is loaded then. The
            // session receives a pointer into this optional, which is declared first so that it
            // outlives the session.
            std::optional<HostBundle> bundle;
            if (!line.factory.empty())
                bundle = HostBundle::load(line.bundlePath);
            HostLayoutReport::enable(line.checkLayout);
            HostSession session(bundle ? &*bundle : nullptr, line);
            session.setWindowSystemMaker(HostWindowSystems::maker());
            session.run();
            // Records are taken after the session has run. Without a factory they go under the
            // generic view's name.
            if (line.checkLayout &&
                HostLayoutReport::take(line.factory.empty() ? "SNGenericView" : line.factory) > 0)
                return HostLayoutReport::kStatus;
            return 0;
        }
        }
    } catch (const HostError& error) {
        // The status comes from the error itself: faults found by the command-line parser carry 2,
        // while the general handler below answers 1.
        std::fprintf(stderr, "tessel-host: %s\n", error.what());
        return error.exitStatus();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tessel-host: %s\n", error.what());
        return 1;
    }
    // Each case above returns, so this is reached only when the command matches none of them.
    return 0;
}
