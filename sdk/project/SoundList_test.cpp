/*
 * Runs CSoundList against real WAV files written to a temporary folder, with the sound output
 * replaced by a sink that needs no device. The tests read the list back through GetPlayers and
 * check the order of names, the state and the gain of single players. Long tones keep a player
 * running through a test, so that a sweep removes only what the test means it to; the last test
 * goes through the project instead of the list.
 */
#include "sdk/project/SoundList.h"

#include "platform/Sound.h"
#include "sdk/project/QMRProject.h"
#include "sdk/project/SoundEncoder.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WavFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace {

using State = qm::SoundPlayer::State;

class SoundListTest : public ::testing::Test {
protected:
  // The sink drops the samples, but sync=true keeps it to the clock, so a 200 ms tone still takes
  // about 200 ms to end.
  void SetUp() override { qm::SetSoundSink("fakesink sync=true"); }
  void TearDown() override { qm::SetSoundSink(""); }

  CString Wav(const char *name, int milliseconds) {
    const auto path = m_folder.Path() / name;
    qm::test::WriteWavFile(path, milliseconds);
    return CString(path.u16string().c_str());
  }
  // Keeps the list's order, so one comparison checks both which sounds are there and which is
  // older.
  static std::vector<CString> Names(const CSoundList &list) {
    std::vector<CString> names;
    for (const auto &player : list.GetPlayers())
      names.push_back(player->GetFileName());
    return names;
  }

  qm::test::TempFolder m_folder{"qm_soundlist"};
};

TEST_F(SoundListTest, PlayingAFileAgainKeepsOnePlayerFromTheStart) {
  CSoundList list;
  const CString tone = Wav("tone.wav", qm::test::kLongSoundMilliseconds);
  list.Play(tone);
  // A gain of its own marks the first player: the allocator may hand its address to the next.
  list.GetPlayers().at(0)->SetVolume(0.25);
  // Makes sure the mark was taken; otherwise the inequality below would prove nothing.
  ASSERT_DOUBLE_EQ(list.GetPlayers()[0]->GetVolume(), 0.25);
  list.Play(tone);
  ASSERT_EQ(list.GetPlayers().size(), 1u);
  EXPECT_NE(list.GetPlayers()[0]->GetVolume(), 0.25) << "a new player at the list's volume";
  EXPECT_EQ(list.GetPlayers()[0]->GetState(qm::test::kSoundSettleMilliseconds), State::Running);
}

TEST_F(SoundListTest, TwoFilesStopOneThenAll) {
  CSoundList list;
  const CString a = Wav("a.wav", qm::test::kLongSoundMilliseconds),
                b = Wav("b.wav", qm::test::kLongSoundMilliseconds);
  list.Play(a);
  list.Play(b);
  ASSERT_EQ(Names(list), (std::vector<CString>{a, b}));
  for (const auto &player : list.GetPlayers())
    EXPECT_EQ(player->GetState(qm::test::kSoundSettleMilliseconds), State::Running);

  CString upper = a;
  upper.MakeUpper();
  list.Stop(upper); // names compare with case
  list.Stop(CString(u"other.wav"));
  EXPECT_EQ(list.GetPlayers().size(), 2u);
  list.Stop(a);
  EXPECT_EQ(Names(list), (std::vector<CString>{b}));
  // Puts a second sound back, so the empty text has more than one to remove.
  list.Play(a);
  list.Stop(CString());
  EXPECT_TRUE(list.GetPlayers().empty());
}

TEST_F(SoundListTest, AFinishedSoundIsSweptByTheNextPlay) {
  CSoundList list;
  const CString shortTone = Wav("short.wav", 200),
                longTone = Wav("long.wav", qm::test::kLongSoundMilliseconds);
  list.Play(shortTone);
  // Follows at once, while the short tone should still be running: the sweep in this Play then
  // leaves it, and index 0 is the short tone.
  list.Play(longTone);
  ASSERT_TRUE(qm::test::AwaitSoundEnd(*list.GetPlayers().at(0)));
  // Finished sounds stay until a play sweeps them.
  EXPECT_EQ(list.GetPlayers().size(), 2u);
  list.Play(Wav("third.wav", qm::test::kLongSoundMilliseconds));
  // The short tone is gone, so the long one moves from index 1 to 0 and the third is appended
  // behind it.
  EXPECT_EQ(Names(list)[0], longTone);
  EXPECT_EQ(list.GetPlayers().size(), 2u);
}

TEST_F(SoundListTest, VolumeReachesPresentAndLaterSounds) {
  CSoundList list;
  EXPECT_EQ(list.GetVolume(), 100);
  list.Play(Wav("a.wav", qm::test::kLongSoundMilliseconds));
  EXPECT_DOUBLE_EQ(list.GetPlayers()[0]->GetVolume(), 1.0);
  list.SetVolume(50);
  // -5000 hundredths of a decibel.
  const double gain = std::pow(10.0, -2.5);
  EXPECT_NEAR(list.GetPlayers()[0]->GetVolume(), gain, 1e-9);
  // The indexes 1 and 2 used from here on hold only while the earlier tones still run, since each
  // Play sweeps the stopped ones and would shift the rest.
  list.Play(Wav("b.wav", qm::test::kLongSoundMilliseconds));
  EXPECT_NEAR(list.GetPlayers()[1]->GetVolume(), gain, 1e-9);
  // 5000 hundredths of a decibel: refused by every player, now and later, and stored.
  list.SetVolume(150);
  EXPECT_EQ(list.GetVolume(), 150);
  EXPECT_NEAR(list.GetPlayers()[1]->GetVolume(), gain, 1e-9);
  list.Play(Wav("c.wav", qm::test::kLongSoundMilliseconds));
  EXPECT_DOUBLE_EQ(list.GetPlayers()[2]->GetVolume(), 1.0) << "a new player keeps its level";
  // Just below the range: refused like 150, so the gain set for 50 is still there.
  list.SetVolume(-1);
  EXPECT_NEAR(list.GetPlayers()[1]->GetVolume(), gain, 1e-9);
}

// Worked values: 80 gives 10^((80 - 100) / 20) = 10^-1 = 0.1, and 50 gives 10^-2.5. Here -5 and
// 120 are clamped to 0 and 100, whereas SetVolume has the players refuse them.
TEST_F(SoundListTest, VolumeScale) {
  const struct {
    int volume;
    double gain;
  } cases[] = {{100, 1.0}, {50, 0.0031622776601683794}, {80, 0.1}, {0, 0.0}, {-5, 0.0}, {120, 1.0}};
  for (const auto &c : cases)
    EXPECT_NEAR(CSoundList::VolumeToGain(c.volume), c.gain, 1e-12) << c.volume;
}

TEST_F(SoundListTest, AnUnplayablePathStaysSilentUntilSwept) {
  CSoundList list;
  const CString missing((m_folder.Path() / "missing.wav").u16string().c_str());
  list.Play(missing);
  ASSERT_EQ(list.GetPlayers().size(), 1u);
  // Creating the player succeeded and only starting the file failed, which is why the entry exists
  // but has no media control.
  EXPECT_TRUE(list.GetPlayers()[0]->HasAudio());
  EXPECT_FALSE(list.GetPlayers()[0]->HasMediaControl());
  EXPECT_EQ(Names(list)[0], missing);
  const CString tone = Wav("tone.wav", qm::test::kLongSoundMilliseconds);
  // Without media control GetState answers Stopped, so this Play sweeps the silent entry.
  list.Play(tone);
  EXPECT_EQ(Names(list), (std::vector<CString>{tone}));
}

TEST_F(SoundListTest, TheProjectPlaysStopsAndSetsTheVolume) {
  CQMRProject project;
  const CString tone = Wav("tone.wav", qm::test::kLongSoundMilliseconds);
  project.PlaySoundX(tone);
  project.SetVolumeX(50);
  ASSERT_EQ(project.GetSoundList().GetPlayers().size(), 1u);
  EXPECT_EQ(project.GetSoundList().GetVolume(), 50);
  project.StopSoundX(tone);
  EXPECT_TRUE(project.GetSoundList().GetPlayers().empty());
  // Left playing on purpose of the test's end: the project is destroyed while it still has a
  // sound.
  project.PlaySoundX(tone);
}

} // namespace
