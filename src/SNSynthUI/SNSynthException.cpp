/*
 * Formats a report once in the C locale, passes it to the current assertion handler, then throws
 * the same text.
 */
#include "src/SNSynthUI/SNSynthException.h"

#include "platform/base/UXAssertionHandler.h"
#include "platform/base/UXLocaleFormat.h"

#include <cstdarg>

void SNSynthReportFailure(const char* method, const UXObject* object, const char* file, int line, const char* format,
                          ...)
{
    va_list arguments;
    va_start(arguments, format);
    const std::string message = UXFormatWithLocaleV(UXLocale::cLocale(), format, arguments);
    va_end(arguments);
    // The finished message goes through "%s" so that a percent sign in it is not formatted again.
    UXAssertionHandler::currentHandler()->handleFailureInMethod(method, object, file, line, "%s", message.c_str());
    throw SNSynthException(message);
}
