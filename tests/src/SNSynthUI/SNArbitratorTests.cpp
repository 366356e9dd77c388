// The arbitrator against the sampler unit: notes, voices and the life cycle.

#include "tests/src/SNSynthUI/SamplerArbitratorFixture.h"

#include "platform/soundnode/SoundNode.h"

namespace {

// Sends one note through its start and end and checks the recorded MIDI events against the voice
// counts read back from the unit.
TEST_F(SamplerArbitratorTest, NotesReachTheUnitAsMIDIAndSoundVoices)
{
    arbitrator->startNote(60, 100);
    auto midi = calls.named("SoundNodeMIDIEvent");
    ASSERT_EQ(midi.size(), 1u);
    // 144 is 0x90, note-on for the first MIDI channel. The end of the note must arrive as 128,
    // which is 0x80, note-off.
    EXPECT_EQ(midi[0].midiStatus, 144u);
    EXPECT_EQ(midi[0].midiData1, 60u);
    EXPECT_EQ(midi[0].midiData2, 100u);
    EXPECT_EQ(midi[0].midiOffset, 0u);

    const uint32_t* voices = arbitrator->activeVoices();
    ASSERT_NE(voices, nullptr);
    EXPECT_GT(voices[60], 0u);
    EXPECT_EQ(voices[61], 0u);

    arbitrator->endNote(60);
    midi = calls.named("SoundNodeMIDIEvent");
    ASSERT_EQ(midi.size(), 2u);
    EXPECT_EQ(midi[1].midiStatus, 128u);
    EXPECT_EQ(midi[1].midiData1, 60u);
    // endNote takes no velocity, yet its event carries 127 as the release velocity.
    EXPECT_EQ(midi[1].midiData2, 127u);
    EXPECT_EQ(arbitrator->activeVoices(), voices) << "one buffer, overwritten by each read";
}

TEST_F(SamplerArbitratorTest, NotesOutsideTheMIDIRangeSendNothing)
{
    // Each pair has a value outside 0 to 127. The low 32 bits of the last note, 2^40, are all
    // zero, so a range test made after narrowing would take it for note 0.
    const std::pair<int64_t, int64_t> cases[] = {{-1, 100}, {128, 100}, {60, -1}, {60, 128}, {int64_t(1) << 40, 1}};
    for (auto [note, velocity] : cases)
        arbitrator->startNote(note, velocity);
    arbitrator->endNote(-1);
    arbitrator->endNote(128);
    EXPECT_TRUE(calls.named("SoundNodeMIDIEvent").empty());
    arbitrator->startNote(0, 0);
    arbitrator->startNote(127, 127);
    EXPECT_EQ(calls.named("SoundNodeMIDIEvent").size(), 2u) << "the limits themselves are notes";
}

TEST_F(SamplerArbitratorTest, FailedNotesAndVoiceReadsLogAndZeroTheBuffer)
{
    // A note sounds first, so the zeros further down show that a failed read clears the buffer and
    // not that it was never filled.
    arbitrator->startNote(64, 90);
    ASSERT_GT(arbitrator->activeVoices()[64], 0u);
    unit->injectFailure(SNSimulatedCall::MIDIEvent, kSNWildcard, failingWith(kSNErr_InvalidValue));
    arbitrator->startNote(62, 90);
    arbitrator->endNote(64);
    unit->injectFailure(SNSimulatedCall::GetProperty, 4105, failingWith(kSNErr_InvalidProperty));
    // A failed read still answers the buffer, not null, with all kVoiceEntries counts at zero.
    const uint32_t* voices = arbitrator->activeVoices();
    for (int note = 0; note < SNArbitrator::kVoiceEntries; ++note)
        ASSERT_EQ(voices[note], 0u) << note;
    EXPECT_TRUE(log.contains("Error starting note 62"));
    EXPECT_TRUE(log.contains("Error ending note 64"));
    EXPECT_TRUE(log.contains("Error getting activeVoices property: -10902"));
}

TEST_F(SamplerArbitratorTest, CleanupLeavesNoUnitAndNoVoiceBuffer)
{
    arbitrator->cleanup();
    EXPECT_EQ(arbitrator->sn(), nullptr);
    EXPECT_EQ(arbitrator->activeVoices(), nullptr);
    // Only calls made after the cleanup count here. No record may name the old unit.
    calls.clear();
    arbitrator->startNote(60, 100);
    for (const SNCallRecord& r : calls.records)
        EXPECT_NE(r.unit, static_cast<SNUnit*>(unit.get())) << r.call;
    arbitrator->setSN(unit.get());
    ASSERT_NE(arbitrator->activeVoices(), nullptr) << "a new unit gets a new buffer";
}

} // namespace
