#pragma once
// Sound-bank folder trees for the tests and benchmarks of the sound-bank editor, written under a
// root folder: "sys" for TESSEL_SYSTEM_ROOT (its bank folder usr/share/sounds/sf2) and "home" for
// TESSEL_USER_HOME (Library/Audio/Sounds/Banks). Banks get their names from SoundBankBuilder.

#include "tests/tools/FixtureFiles.h"
#include "tests/tools/SoundBankBuilder.h"

#include <filesystem>
#include <string>

namespace BankFolderFixture {

inline std::filesystem::path systemBanks(const std::filesystem::path& root) { return root / "sys/usr/share/sounds/sf2"; }
inline std::filesystem::path userBanks(const std::filesystem::path& root)
{
    return root / "home/Library/Audio/Sounds/Banks";
}

// A SoundFont 2 bank whose INFO list names it.
inline std::string namedSoundFont(const std::string& name)
{
    using namespace SoundBankBuilder;
    return soundFont(chunk("INAM", text(name)), presetRecord("Preset", 0, 0) + presetRecord("EOP", 0, 0));
}

inline std::string namedDLS(const std::string& name)
{
    return SoundBankBuilder::dls(name, SoundBankBuilder::dlsInstrument("Instrument", 0, 0));
}

// Both bank folders, empty.
inline void makeFolders(const std::filesystem::path& root)
{
    std::filesystem::create_directories(systemBanks(root));
    std::filesystem::create_directories(userBanks(root));
}

// The tree the editor's tests look at:
//   system: Strings.sf2 "Orchestra Strings", Organ.sf2 "Church Organ", Piano.SF2 "Grand Piano Bank",
//           notes.aif, Empty/, DLS/ (Bells.dls "Bell Collection", Damaged.dls, which no reader
//           takes), Up -> ../.. (an ancestor folder)
//   user:   MyOrgan.sf2 "Church Organ" (the system bank's name)
inline void makeStandardTree(const std::filesystem::path& root)
{
    using FixtureFiles::writeFile;
    makeFolders(root);
    const std::filesystem::path sys = systemBanks(root);
    writeFile(sys / "Strings.sf2", namedSoundFont("Orchestra Strings"));
    writeFile(sys / "Organ.sf2", namedSoundFont("Church Organ"));
    writeFile(sys / "Piano.SF2", namedSoundFont("Grand Piano Bank"));
    writeFile(sys / "notes.aif", "FORM....AIFF");
    std::filesystem::create_directory(sys / "Empty");
    std::filesystem::create_directory(sys / "DLS");
    writeFile(sys / "DLS/Bells.dls", namedDLS("Bell Collection"));
    writeFile(sys / "DLS/Damaged.dls", "RIFF\xff\xff\xff\x7f" "DLS damaged");
    std::filesystem::create_directory_symlink("../..", sys / "Up");
    writeFile(userBanks(root) / "MyOrgan.sf2", namedSoundFont("Church Organ"));
}

} // namespace BankFolderFixture
