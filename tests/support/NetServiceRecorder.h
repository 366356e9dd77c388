/*
 * Turns the callbacks of service browsers and services into lines of text, appended to one list in
 * order of arrival. Sightings and errors pass through two helpers that fix their wording, so tests
 * can compare whole lines. The host name of a resolved service is kept apart from the lines.
 */
#pragma once
// A delegate of service browsers and services that writes down every report as a line
// ("found Name local more", "removed Name local", "published Name", "resolved host 127.0.0.1:80",
// "not published: …"), so tests compare what arrived, in order.

#include "platform/base/UXError.h"
#include "platform/base/UXString.h"
#include "platform/services/UXNetService.h"
#include "platform/services/UXNetServiceBrowser.h"

#include <string>
#include <vector>

class NetServiceRecorder : public UXObject, public UXNetServiceBrowserDelegate, public UXNetServiceDelegate {
    UX_CLASS(NetServiceRecorder, UXObject)
public:
    // Browser and service callbacks share this list and nothing here empties it, so a test that
    // reuses the recorder has to clear it.
    std::vector<std::string> reports;

    void netServiceBrowserDidFindService(UXNetServiceBrowser*, UXNetService* service, bool moreComing) override
    {
        reports.push_back(sighting("found", service, moreComing));
    }
    void netServiceBrowserDidRemoveService(UXNetServiceBrowser*, UXNetService* service, bool moreComing) override
    {
        reports.push_back(sighting("removed", service, moreComing));
    }
    void netServiceBrowserDidNotSearch(UXNetServiceBrowser*, UXError* error) override
    {
        reports.push_back("not searching: " + text(error));
    }
    void netServiceDidPublish(UXNetService* service) override
    {
        reports.push_back("published " + service->name()->UTF8String());
    }
    void netServiceDidNotPublish(UXNetService*, UXError* error) override
    {
        reports.push_back("not published: " + text(error));
    }
    void netServiceDidResolveAddress(UXNetService* service) override
    {
        std::string line = "resolved";
        // Each address is added after a space and the port comes once at the end. With no
        // addresses the line is just "resolved:" and the port.
        if (UXArray* addresses = service->addresses())
            for (size_t i = 0; i < addresses->count(); ++i)
                line += " " + static_cast<UXString*>(addresses->objectAtIndex(i))->UTF8String();
        reports.push_back(line + ":" + std::to_string(service->port()));
        // A service without a host name clears the one left by an earlier resolve.
        hostName = service->hostName() ? service->hostName()->UTF8String() : "";
    }
    void netServiceDidNotResolve(UXNetService*, UXError* error) override
    {
        reports.push_back("not resolved: " + text(error));
    }

    // Holds the latest resolve only, unlike the reports.
    std::string hostName;

private:
    // The " more" ending marks a sighting that the browser says others will follow, so the same
    // service can give two different lines.
    static std::string sighting(const char* kind, UXNetService* service, bool moreComing)
    {
        return std::string(kind) + " " + service->name()->UTF8String() + " " + service->domain()->UTF8String() +
               (moreComing ? " more" : "");
    }
    // A missing error still yields a text, so the failure is reported either way.
    static std::string text(UXError* error)
    {
        return error ? error->localizedDescription()->UTF8String() : std::string("(no error)");
    }
};
