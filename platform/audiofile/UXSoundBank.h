#pragma once
// The sound-bank reader's calls: the name and the instrument list of a SoundFont 2 or DLS bank
// file (UXSoundBankReader says how they are read). Each answers a status of UXAudioFileStatus.h
// and, on success only, a new reference the caller releases.

#include "platform/audiofile/UXAudioFileStatus.h"

class UXArray;
class UXString;
class UXURL;

// Keys of an instrument's dictionary: unsigned numbers, and the name as text.
inline constexpr const char* kUXSoundBankInstrumentKey_MSB = "MSB";
inline constexpr const char* kUXSoundBankInstrumentKey_LSB = "LSB";
inline constexpr const char* kUXSoundBankInstrumentKey_Program = "program";
inline constexpr const char* kUXSoundBankInstrumentKey_Name = "name";

// The bank's name; kUXSoundBankErr_NoName when it has none (callers then show "No name").
UXAudioFileStatus UXSoundBankCopyName(const UXURL* url, UXString** outName);
// One dictionary per instrument, in file order.
UXAudioFileStatus UXSoundBankCopyInstrumentInfo(const UXURL* url, UXArray** outInstruments);
