#pragma once
// The preference store of any application domain, for the current or any user and the current or
// any host, and the application-preference readers that turn stored values into numbers, booleans
// and codes.
//
// Copies answer a value the caller owns. Writes change the store at once; a write asked to
// synchronise now also writes that same (user, host) domain out. Each of the four (user, host)
// combinations has a changed mark: an unforced synchronisation runs only for a marked domain, a
// forced one always; both clear the mark. Values set without synchronising stay in memory (and
// are answered by copies) until the domain is synchronised.
//
// Files: the store of each (user, host) domain is a persistent domain of the defaults layer, named
// after the application ID, or "<application ID>@<host name>" for the current host. Current-user
// domains live in the user's defaults folder, any-user domains in the system-wide folder
// $TESSEL_ANY_USER_HOME, else /etc/xdg/tessel (writing there needs the rights to do so).

#include "platform/base/UXObject.h"
#include "platform/base/UXRef.h"

#include <cstdint>
#include <filesystem>
#include <string>

class UXArray;
class UXDictionary;
class UXNumber;
class UXString;

enum class KMPreferenceUser { Any, Current };
enum class KMPreferenceHost { Any, Current };

class KMPreferences {
public:
    // Points the store at other folders and forgets everything cached and marked (tests).
    static void useFolders(const std::filesystem::path& currentUserFolder, const std::filesystem::path& anyUserFolder);
    // The name of the current host as the current-host domains use it.
    static std::string currentHostName();

    static UXRef<UXObject> copyValue(UXString* key, UXString* appID, KMPreferenceUser user, KMPreferenceHost host);
    // Typed copies: a value of another type answers null.
    static UXRef<UXString> copyString(UXString* key, UXString* appID, KMPreferenceUser user, KMPreferenceHost host);
    static UXRef<UXNumber> copyNumber(UXString* key, UXString* appID, KMPreferenceUser user, KMPreferenceHost host);
    static UXRef<UXArray> copyArray(UXString* key, UXString* appID, KMPreferenceUser user, KMPreferenceHost host);
    static UXRef<UXDictionary> copyDictionary(UXString* key, UXString* appID, KMPreferenceUser user,
                                              KMPreferenceHost host);

    // Answers false when the key or domain is missing, the value is null or not a property-list
    // value, or the synchronisation asked for fails (the change is then kept in memory).
    static bool setValue(UXString* key, UXObject* value, UXString* appID, KMPreferenceUser user,
                         KMPreferenceHost host, bool synchronizeNow);
    static bool removeValue(UXString* key, UXString* appID, KMPreferenceUser user, KMPreferenceHost host,
                            bool synchronizeNow);

    static void markChanged(KMPreferenceUser user, KMPreferenceHost host);
    static void clearChanged(KMPreferenceUser user, KMPreferenceHost host);
    static bool isMarkedChanged(KMPreferenceUser user, KMPreferenceHost host);
    // Re-reads the domain from its file and writes out pending changes; unforced, only when marked.
    // Answers whether a synchronisation ran and succeeded.
    static bool synchronize(UXString* appID, KMPreferenceUser user, KMPreferenceHost host, bool force);

    // Application preferences: the value of the key for the application, the most specific domain
    // first: (current user, current host), (current user, any host), (any user, current host),
    // (any user, any host). The found flag, when given, is set only when a usable value was read.
    static UXRef<UXObject> copyAppValue(UXString* key, UXString* appID);
    // A boolean as 0 or 1, a number, or a text read as "%lf".
    static double appDouble(UXString* key, UXString* appID, bool* found = nullptr);
    // A boolean, a number read as signed 32-bit, or a text read as "%d".
    static int32_t appInteger(UXString* key, UXString* appID, bool* found = nullptr);
    // A boolean; a number, non-zero meaning true; a text read as "%d", or (in any case) "yes" and
    // "true" as true, "no" and "false" as false.
    static bool appBoolean(UXString* key, UXString* appID, bool* found = nullptr);
    // A text of exactly four bytes.
    static uint32_t appFourCharCode(UXString* key, UXString* appID, bool* found = nullptr);
};
