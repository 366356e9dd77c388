#pragma once
// The keys of the display-data dictionary an editor gives SNGenericView, and of its appearance
// dictionary. Each key's text equals its name.
//
//   KMGenericViewExcludedParamListKey   array of parameter IDs the view leaves out (wins over the
//                                        included list)
//   KMGenericViewIncludedParamListKey   array of the only parameter IDs the view shows
//   KMGenericViewJoinedClumpsListKey    array of dictionaries, each joining clumps into one group:
//       KMGenericViewClumpIDsKey          array of clump IDs
//       KMGenericViewJoinedClumpsNameKey  the group's title
//   KMGenericViewShowExpertParamsKey    boolean: show expert parameters (hidden otherwise)
//   KMGenericViewHideExpertParamsTitleKey boolean: no title over the expert parameters
//   KMGenericViewAppearancePropertiesKey dictionary of the keys below

inline constexpr const char* KMGenericViewExcludedParamListKey = "KMGenericViewExcludedParamListKey";
inline constexpr const char* KMGenericViewIncludedParamListKey = "KMGenericViewIncludedParamListKey";
inline constexpr const char* KMGenericViewJoinedClumpsListKey = "KMGenericViewJoinedClumpsListKey";
inline constexpr const char* KMGenericViewClumpIDsKey = "KMGenericViewClumpIDsKey";
inline constexpr const char* KMGenericViewJoinedClumpsNameKey = "KMGenericViewJoinedClumpsNameKey";
inline constexpr const char* KMGenericViewShowExpertParamsKey = "KMGenericViewShowExpertParamsKey";
inline constexpr const char* KMGenericViewHideExpertParamsTitleKey = "KMGenericViewHideExpertParamsTitleKey";
inline constexpr const char* KMGenericViewAppearancePropertiesKey = "KMGenericViewAppearancePropertiesKey";

// Appearance: text-field dictionaries (of the KMTextField… keys) per part of a row or group,
// then the group box's colours and border width (an unsigned integer number).
inline constexpr const char* KMGenericViewParameterNamePropertiesKey = "KMGenericViewParameterNamePropertiesKey";
inline constexpr const char* KMGenericViewParameterMinValueLabelPropertiesKey =
    "KMGenericViewParameterMinValueLabelPropertiesKey";
inline constexpr const char* KMGenericViewParameterMaxValueLabelPropertiesKey =
    "KMGenericViewParameterMaxValueLabelPropertiesKey";
inline constexpr const char* KMGenericViewParameterUnitsLabelPropertiesKey =
    "KMGenericViewParameterUnitsLabelPropertiesKey";
inline constexpr const char* KMGenericViewParameterValueFieldPropertiesKey =
    "KMGenericViewParameterValueFieldPropertiesKey";
inline constexpr const char* KMGenericViewClumpLabelPropertiesKey = "KMGenericViewClumpLabelPropertiesKey";
inline constexpr const char* KMGenericViewClumpBorderFrameColor = "KMGenericViewClumpBorderFrameColor";
inline constexpr const char* KMGenericViewClumpFillColor = "KMGenericViewClumpFillColor";
inline constexpr const char* KMGenericViewClumpBorderFrameWidth = "KMGenericViewClumpBorderFrameWidth";

// Keys of a text-field dictionary.
inline constexpr const char* KMTextFieldTextColorKey = "KMTextFieldTextColorKey";
inline constexpr const char* KMTextFieldTextBackgroundColorKey = "KMTextFieldTextBackgroundColorKey";
inline constexpr const char* KMTextFieldDrawsBackgroundKey = "KMTextFieldDrawsBackgroundKey";
