#include "platform/ui/UXModalAnswerSource.h"

namespace {
UXModalAnswerSource* gInstalled = nullptr;
}

UXModalAnswerSource* UXModalAnswerSource::installed() { return gInstalled; }

void UXModalAnswerSource::install(UXModalAnswerSource* source) { gInstalled = source; }
