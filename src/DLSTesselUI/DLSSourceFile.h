#pragma once
// Where the sound-bank editor's assertion reports say they come from: the editor's source file
// as the system names it, and the line of each report.

inline constexpr const char* kDLSSourceFile = "DLSTesselUI/DLSView";
inline constexpr int kDLSLineNoComponentsBundle = 174;
inline constexpr int kDLSLineNoDefaultBank = 182;
inline constexpr int kDLSLineNoFileForBank = 312;
