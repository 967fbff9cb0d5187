#include "platform/Sound.h"

#include "tests/support/TempFolder.h"
#include "tests/support/WavFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace {

class SoundPlayerTest : public ::testing::Test {
protected:
  void SetUp() override { qm::SetSoundSink("fakesink sync=true"); }
  void TearDown() override { qm::SetSoundSink(""); }

  CString Wav(const char *name, int milliseconds) {
    const auto path = m_folder.Path() / name;
    qm::test::WriteWavFile(path, milliseconds);
    return CString(path.u16string().c_str());
  }

  qm::test::TempFolder m_folder{"qm_sound"};
};

TEST_F(SoundPlayerTest, PlaysAFileToItsEnd) {
  qm::SoundPlayer player;
  ASSERT_TRUE(player.Create());
  ASSERT_TRUE(player.Play(Wav("tone.wav", 2000)));
  // Asked at once: a wait for the preroll could outlast a short sound on a loaded machine.
  EXPECT_EQ(player.GetState(0), qm::SoundPlayer::State::Running);
  // fakesink with sync plays in real time: the stream ends after its 2 s.
  EXPECT_TRUE(qm::test::AwaitSoundEnd(player));
  EXPECT_EQ(player.GetState(qm::test::kSoundSettleMilliseconds), qm::SoundPlayer::State::Stopped);
}

TEST_F(SoundPlayerTest, ASoundStillStartingIsRunning) {
  // Without waiting, the playbin is still prerolling: on a loaded machine that can last past
  // any wait, and a list that took it for stopped would sweep a sound that has not begun.
  qm::SoundPlayer player;
  ASSERT_TRUE(player.Create());
  ASSERT_TRUE(player.Play(Wav("tone.wav", qm::test::kLongSoundMilliseconds)));
  EXPECT_EQ(player.GetState(0), qm::SoundPlayer::State::Running);
  player.Stop();
  EXPECT_EQ(player.GetState(0), qm::SoundPlayer::State::Stopped);
}

TEST_F(SoundPlayerTest, MissingOrUndecodableFilesNeverRun) {
  qm::SoundPlayer missing;
  ASSERT_TRUE(missing.Create());
  EXPECT_FALSE(missing.Play(CString((m_folder.Path() / "none.wav").u16string().c_str())));
  EXPECT_FALSE(missing.IsStarted());
  EXPECT_EQ(missing.GetState(qm::test::kSoundSettleMilliseconds), qm::SoundPlayer::State::Stopped);

  const auto text = m_folder.Path() / "text.wav";
  std::ofstream(text) << "not a sound at all";
  qm::SoundPlayer broken;
  ASSERT_TRUE(broken.Create());
  EXPECT_TRUE(broken.Play(CString(text.u16string().c_str())));
  EXPECT_EQ(broken.GetState(qm::test::kSoundSettleMilliseconds), qm::SoundPlayer::State::Stopped);
}

TEST_F(SoundPlayerTest, VolumeAndStop) {
  qm::SoundPlayer player;
  EXPECT_FALSE(player.SetVolume(0.5));
  ASSERT_TRUE(player.Create());
  ASSERT_TRUE(player.Play(Wav("long.wav", qm::test::kLongSoundMilliseconds)));
  EXPECT_TRUE(player.SetVolume(0.25));
  EXPECT_DOUBLE_EQ(player.GetVolume(), 0.25);
  EXPECT_EQ(player.GetState(qm::test::kSoundSettleMilliseconds), qm::SoundPlayer::State::Running);
  player.Stop();
  EXPECT_FALSE(player.HasPipeline());
  EXPECT_EQ(player.GetState(qm::test::kSoundSettleMilliseconds), qm::SoundPlayer::State::Stopped);
  player.Stop();
}

TEST_F(SoundPlayerTest, AnUnknownSinkMakesNoPlayer) {
  qm::SetSoundSink("no-such-sink-element");
  qm::SoundPlayer player;
  EXPECT_FALSE(player.Create());
  EXPECT_FALSE(player.Play(Wav("tone.wav", 100)));
}

} // namespace
