/*
 * Builds the error object that goes with a credential status, for the backends to share.
 */
#include "platform/services/UXCredentialBackend.h"

UXRef<UXError> UXCredentialBackend::error(UXCredentialStatus status, const std::string& detail)
{
    std::string message;
    switch (status) {
    case UXCredentialSuccess:
        // Success has no error, whatever detail holds.
        return nullptr;
    case UXCredentialItemNotFound:
        message = "the item is missing from the credential store";
        break;
    case UXCredentialLocked:
        message = "the keyring is locked";
        break;
    case UXCredentialNoKeyring:
        message = "no keyring answers";
        break;
    case UXCredentialFailed:
        message = "the credential store failed";
        break;
    }
    // A detail of "timed out" gives "the keyring is locked (timed out)".
    if (!detail.empty())
        message += " (" + detail + ")";
    return UXError::errorWithDescription(UXCredentialStoreErrorDomain, status, message);
}
