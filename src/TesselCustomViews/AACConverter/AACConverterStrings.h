#pragma once
// What the AAC converter editor's classes share: the unit's property IDs, the string table
// "SNRoundTripAACStrings" and its lookup, the notification names the view posts (always with
// itself as object), the source file the assertion reports name, and the view's heights.

#include "platform/base/UXRef.h"
#include "platform/base/UXString.h"
#include "platform/resources/UXBundle.h"

#include <cstdint>
#include <string_view>

inline constexpr const char* kSNRoundTripAACStringsTable = "SNRoundTripAACStrings";

// A text of that table kept as data (marked for the bundle's string-table test).
constexpr const char* AACText(const char* key)
{
    return UXStringTableKey(key, kSNRoundTripAACStringsTable);
}
// The text for `key` in the table of the editors' bundle; a missing key answers the key.
UXRef<UXString> AACLocalizedString(std::string_view key);

// Unit properties (global scope, element 0).
inline constexpr uint32_t kAACMonitorSourceProperty = 5301;   // u32: 0 the encoded signal
inline constexpr uint32_t kAACPeakStatsProperty = 5302;       // 96 bytes, SNAACPeakStats
inline constexpr uint32_t kAACResetStatsProperty = 5303;      // u32: 1 resets the statistics
inline constexpr uint32_t kAACListeningTestProperty = 5304;   // u32: non-zero while a test runs

// Parameters (global scope, element 0).
inline constexpr uint32_t kAACFormatParameter = 0;
inline constexpr uint32_t kAACStrategyParameter = 1;
inline constexpr uint32_t kAACRateQualityParameter = 2;
inline constexpr float kAACStrategyVBR = 2;

// The view's heights: audition tab with the details hidden and shown, listening-test tab.
inline constexpr double kAACCollapsedHeight = 195;
inline constexpr double kAACExpandedHeight = 369;
inline constexpr double kAACListeningTestHeight = 255;

// Where the view's assertion reports say they come from.
inline constexpr const char* kAACSourceFile = "TesselCustomViews/AACConverter/SNAACConverterCustomView";
inline constexpr int kAACLineParameterSet = 84;
inline constexpr int kAACLineParameterRead = 90;

// Notifications (default centre, the view as object).
inline constexpr const char* kAACSourceSelectionChangedNotification = "snAACSourceSelectionChangedNotification";
inline constexpr const char* kAACResetStatsNotification = "snAACResetStatsNotification";
inline constexpr const char* kAACListeningTestStateChangedNotification = "snAACListeningTestStateChangedNotification";
inline constexpr const char* kAACMonitorSourceActionNotification = "aac_monitorSourceActionPerformedNotification";
inline constexpr const char* kAACMonitorEncodedActionNotification = "aac_monitorEncodedActionPerformedNotification";
inline constexpr const char* kAACClearClipActionNotification = "aac_clearClipActionPerformedNotification";
inline constexpr const char* kAACListeningTestMonitorSourceActionNotification =
    "aac_listeningTestMonitorSourceActionPerformedNotification";
inline constexpr const char* kAACMonitorAActionNotification = "aac_monitorAActionPerformedNotification";
inline constexpr const char* kAACMonitorBActionNotification = "aac_monitorBActionPerformedNotification";
inline constexpr const char* kAACListeningTestChooseAActionNotification =
    "aac_listeningTestChooseAActionPerformedNotification";
inline constexpr const char* kAACListeningTestChooseBActionNotification =
    "aac_listeningTestChooseBActionPerformedNotification";
