/*
 * Plays the part of a network service daemon with two lists, one of publications and one of
 * running browses. Publishing and withdrawing change the first list and then report to the browses
 * of the same type and domain. Callbacks run inside the call that causes them, before it returns,
 * so callers must expect answers before they hold the handle. Browses and publications are ended
 * by id through that handle. Nothing here locks, so calls belong on one thread.
 */
#include "platform/services/UXLocalNetServiceBackend.h"

#include "platform/base/UXMake.h"
#include "platform/base/UXWeak.h"
#include "platform/services/UXNetServiceDirectory.h"
#include "platform/services/UXNetServiceHandle.h"

#include <algorithm>

UXLocalNetServiceBackend* UXLocalNetServiceBackend::shared()
{
    static UXRef<UXLocalNetServiceBackend> backend = UX::make<UXLocalNetServiceBackend>();
    return backend.get();
}

UXRef<UXObject> UXLocalNetServiceBackend::browse(const std::string& type, const std::string& domain,
                                                 BrowseCallback callback)
{
    // Moving the error out of the member uses it up, so one injected failure hits a single call,
    // whichever of the three operations comes first.
    if (UXRef<UXError> failure = std::move(mNextFailure)) {
        callback({UXNetServiceBrowseEvent::failed, {}, type, {}, false, failure});
        return nullptr;
    }
    Browse browse{mNextID++, type, UXNetServiceDirectory::normalizedDomain(domain), std::move(callback)};
    // What is already published, as one batch.
    std::vector<const Publication*> seen;
    for (const Publication& publication : mPublications)
        if (publication.type == browse.type && publication.domain == browse.domain)
            seen.push_back(&publication);
    // With three matches the more-coming flags are true, true, false; with no match the callback
    // is not called at all.
    for (size_t i = 0; i < seen.size(); ++i)
        browse.callback({UXNetServiceBrowseEvent::found, seen[i]->name, seen[i]->type, seen[i]->domain,
                         i + 1 < seen.size(), nullptr});
    uint64_t id = browse.id;
    mBrowses.push_back(std::move(browse));
    UXWeak<UXLocalNetServiceBackend> weak(this);
    // The closure keeps only a weak reference and an id. It therefore neither keeps the backend
    // alive nor fails when the backend is gone first, and it finds the right browse even after
    // others were added or erased.
    return UXNetServiceHandle::handle([weak, id] {
        if (UXRef<UXLocalNetServiceBackend> self = weak.lock())
            self->endBrowse(id);
    });
}

UXRef<UXObject> UXLocalNetServiceBackend::publish(const std::string& name, const std::string& type,
                                                  const std::string& domain, int port, PublishCallback callback)
{
    if (UXRef<UXError> failure = std::move(mNextFailure)) {
        callback({false, name, failure});
        return nullptr;
    }
    Publication publication{mNextID++, name, type, UXNetServiceDirectory::normalizedDomain(domain), port};
    // Repeats because the alternative may itself be taken. A name counts as taken only within the
    // same type and domain, so one name can be published under two types.
    while (isTaken(publication.name, publication.type, publication.domain))
        publication.name = UXNetServiceDirectory::alternativeName(publication.name);
    // Stored before any callback runs, so a callback that publishes the same name already finds it
    // taken. The list gets a copy; the local one stays usable whatever callbacks do to the list.
    mPublications.push_back(publication);
    // The publisher learns its final name before the browsers hear of it.
    callback({true, publication.name, nullptr});
    report(UXNetServiceBrowseEvent::found, publication.name, publication.type, publication.domain, false);
    UXWeak<UXLocalNetServiceBackend> weak(this);
    uint64_t id = publication.id;
    return UXNetServiceHandle::handle([weak, id] {
        if (UXRef<UXLocalNetServiceBackend> self = weak.lock())
            self->withdraw(id);
    });
}

// Answers through the callback before returning, so the timeout plays no part and there is nothing
// to cancel. The result is null on success too; only the callback tells the outcome.
UXRef<UXObject> UXLocalNetServiceBackend::resolve(const std::string& name, const std::string& type,
                                                  const std::string& domain, double timeout, ResolveCallback callback)
{
    if (UXRef<UXError> failure = std::move(mNextFailure)) {
        callback({false, {}, {}, 0, failure});
        return nullptr;
    }
    std::string where = UXNetServiceDirectory::normalizedDomain(domain);
    for (const Publication& publication : mPublications) {
        if (publication.name == name && publication.type == type && publication.domain == where) {
            callback({true, "localhost", {"127.0.0.1"}, publication.port, nullptr});
            return nullptr;
        }
    }
    callback({false, {}, {}, 0,
              UXNetServiceDirectory::error(UXNetServicesNotFoundError, "no service \"" + name + "\" of type " + type +
                                                                           " in " + where)});
    return nullptr;
}

void UXLocalNetServiceBackend::injectFound(const std::string& name, const std::string& type,
                                           const std::string& domain, bool moreComing)
{
    // Goes straight to the browsers without touching the registry, so the publication count stays
    // the same and resolving such a name still fails unless it was also published.
    report(UXNetServiceBrowseEvent::found, name, type, UXNetServiceDirectory::normalizedDomain(domain), moreComing);
}

void UXLocalNetServiceBackend::injectRemoved(const std::string& name, const std::string& type,
                                             const std::string& domain, bool moreComing)
{
    report(UXNetServiceBrowseEvent::removed, name, type, UXNetServiceDirectory::normalizedDomain(domain),
           moreComing);
}

// Domains are compared as they stand, so callers pass them already normalized.
void UXLocalNetServiceBackend::report(UXNetServiceBrowseEvent::Kind kind, const std::string& name,
                                      const std::string& type, const std::string& domain, bool moreComing)
{
    // A callback may start or end browses: work on a copy and skip the ones ended meanwhile.
    std::vector<uint64_t> ids;
    for (const Browse& browse : mBrowses)
        if (browse.type == type && browse.domain == domain)
            ids.push_back(browse.id);
    // A browse started by a callback is not among these ids and does not get this event; it
    // learned of the existing publications when it started.
    for (uint64_t id : ids) {
        auto it = std::find_if(mBrowses.begin(), mBrowses.end(), [id](const Browse& b) { return b.id == id; });
        if (it == mBrowses.end())
            continue;
        // Copied because a callback that ends its own browse erases the entry, and would otherwise
        // destroy the function while it runs.
        BrowseCallback callback = it->callback;
        callback({kind, name, type, domain, moreComing, nullptr});
    }
}

bool UXLocalNetServiceBackend::isTaken(const std::string& name, const std::string& type,
                                       const std::string& domain) const
{
    return std::any_of(mPublications.begin(), mPublications.end(), [&](const Publication& p) {
        return p.name == name && p.type == type && p.domain == domain;
    });
}

void UXLocalNetServiceBackend::endBrowse(uint64_t id)
{
    std::erase_if(mBrowses, [id](const Browse& b) { return b.id == id; });
}

void UXLocalNetServiceBackend::withdraw(uint64_t id)
{
    auto it = std::find_if(mPublications.begin(), mPublications.end(), [id](const Publication& p) { return p.id == id; });
    if (it == mPublications.end())
        return;
    // Copied before erasing because the report needs the names. The entry is gone by the time
    // browsers hear of it, so a callback can publish under the freed name; a second withdrawal of
    // the same id finds nothing and reports nothing.
    Publication gone = *it;
    mPublications.erase(it);
    report(UXNetServiceBrowseEvent::removed, gone.name, gone.type, gone.domain, false);
}
