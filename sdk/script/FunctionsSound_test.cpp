/*
 * Checks the sound functions from both script languages against real WAV files in the project
 * folder. The tests run script lines and then look at the project's sound list: which players it
 * holds, in what order, and with what gain. The list and its volume carry over from call to call
 * within a test, so the expected values depend on the calls before.
 */
#include "sdk/script/FunctionsSound.h"

#include "platform/Sound.h"
#include "sdk/project/SoundEncoder.h"
#include "tests/support/ScriptFunctionTestSupport.h"
#include "tests/support/WavFile.h"

#include <cmath>

namespace {

class SoundFunctionsTest : public ScriptFunctionTest {
protected:
  void SetUp() override {
    // The fake sink throws the sound away but keeps to the clock, so the long files are still
    // playing when the next script line runs.
    qm::SetSoundSink("fakesink sync=true");
    ScriptFunctionTest::SetUp();
    qm::test::WriteWavFile(folder.Path() / "alarm.wav", qm::test::kLongSoundMilliseconds);
    qm::test::WriteWavFile(folder.Path() / "horn.wav", qm::test::kLongSoundMilliseconds);
  }
  void TearDown() override {
    // Goes to the project directly: StopScriptSoundX would turn the empty name into the path of
    // the project folder.
    project.StopSoundX(CString());
    qm::SetSoundSink("");
  }
  // The full file names of the players in list order; a restarted sound moves to the end.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const auto &player : project.GetSoundList().GetPlayers())
      names.push_back(qm::ToUtf8(player->GetFileName()));
    return names;
  }
  std::string Path(const char *name) const { return folder.Path().string() + "/" + name; }
};

TEST_F(SoundFunctionsTest, SoundsRestartAndStopByTheirExactName) {
  Run("PlaySoundX('p', 'o', 'alarm.wav') PlaySoundX('p', 'o', 'horn.wav')");
  EXPECT_EQ(Names(), (std::vector<std::string>{Path("alarm.wav"), Path("horn.wav")}));
  // A gain of its own marks the first player: the allocator may hand its address to the next.
  project.GetSoundList().GetPlayers()[0]->SetVolume(0.25);
  ASSERT_DOUBLE_EQ(project.GetSoundList().GetPlayers()[0]->GetVolume(), 0.25);
  Run("PlaySoundX('p', 'o', 'alarm.wav')");
  EXPECT_EQ(Names(), (std::vector<std::string>{Path("horn.wav"), Path("alarm.wav")}));
  // The replayed alarm.wav is now at index 1 without the gain of 0.25 that was set on it, so it
  // has a new player.
  EXPECT_NE(project.GetSoundList().GetPlayers()[1]->GetVolume(), 0.25) << "restarted";
  Run("StopSoundX('p', 'o', 'ALARM.WAV') StopSoundX('p', 'o', '')");
  EXPECT_EQ(Names().size(), 2u) << "letter case counts; the empty name is the folder";
  Run("StopSoundX('p', 'o', 'alarm.wav')");
  EXPECT_EQ(Names(), std::vector<std::string>{Path("horn.wav")});
  EXPECT_NE(Fail("PlaySoundX('p', 'o')").find("bad argument #3"), std::string::npos);
}

TEST_F(SoundFunctionsTest, VolumesAreHundredthsOfADecibelAndRefusedAboveFull) {
  Run("PlaySoundX('p', 'o', 'alarm.wav') SetVolumeX('p', 'o', 50.9)");
  // The expected gains fit (volume - 100) * 100 hundredths of a decibel: 50 gives -5000, which is
  // -50 dB or a factor of about 0.00316, and 100 gives 0, which is full gain.
  const double minus5000 = std::pow(10.0, -5000 / 2000.0);
  EXPECT_EQ(project.GetSoundList().GetVolume(), 50);
  EXPECT_NEAR(project.GetSoundList().GetPlayers()[0]->GetVolume(), minus5000, 1e-9);
  // The list stores 150, but the gain it stands for is refused: the playing sound keeps its old
  // gain and the new one starts at full.
  Run("SetVolumeX('p', 'o', 150) PlaySoundX('p', 'o', 'horn.wav')");
  EXPECT_EQ(project.GetSoundList().GetVolume(), 150);
  EXPECT_NEAR(project.GetSoundList().GetPlayers()[0]->GetVolume(), minus5000, 1e-9)
      << "5000 is refused";
  EXPECT_DOUBLE_EQ(project.GetSoundList().GetPlayers()[1]->GetVolume(), 1.0);
  Run("SetVolumeX('p', 'o', 100)");
  EXPECT_DOUBLE_EQ(project.GetSoundList().GetPlayers()[0]->GetVolume(), 1.0);
  EXPECT_NE(Fail("SetVolumeX('p', 'o')").find("bad argument #3"), std::string::npos);
  // The failed call stopped at its argument check, so the volume of the call before remains.
  EXPECT_EQ(project.GetSoundList().GetVolume(), 100);
}

TEST_F(SoundFunctionsTest, PlaySoundTakesTheProjectFolder) {
  EXPECT_EQ(Run("PlaySound('p', 'o', 'alarm.wav') PlaySound('p', 'o', 'none.wav')"),
            std::vector<std::string>{})
      << "a missing file passes silently";
  EXPECT_TRUE(project.GetSoundList().GetPlayers().empty()) << "not a sound of the list";
}

TEST_F(SoundFunctionsTest, JavaScriptSoundsAndVolumesFollowTheSameList) {
  JsRun("PlaySoundX('p', 'o', 'alarm.wav'); PlaySoundX('p', 'o', 'horn.wav')");
  EXPECT_EQ(Names(), (std::vector<std::string>{Path("alarm.wav"), Path("horn.wav")}));
  JsRun("PlaySoundX('p', 'o', 'alarm.wav')");
  EXPECT_EQ(Names(), (std::vector<std::string>{Path("horn.wav"), Path("alarm.wav")}))
      << "a playing file restarts";
  // The missing name becomes the file "undefined" in the project folder, which no player has.
  JsRun("StopSoundX('p', 'o', 'HORN.WAV'); StopSoundX('p', 'o')");
  EXPECT_EQ(Names().size(), 2u) << "letter case counts; a missing name is \"undefined\"";
  JsRun("StopSoundX('p', 'o', 'horn.wav')");
  EXPECT_EQ(Names(), std::vector<std::string>{Path("alarm.wav")});

  const double minus5000 = std::pow(10.0, -5000 / 2000.0);
  JsRun("SetVolumeX('p', 'o', 50.9)");
  EXPECT_EQ(project.GetSoundList().GetVolume(), 50);
  EXPECT_NEAR(project.GetSoundList().GetPlayers()[0]->GetVolume(), minus5000, 1e-9);
  JsRun("SetVolumeX('p', 'o', '150')");
  EXPECT_EQ(project.GetSoundList().GetVolume(), 150);
  EXPECT_NEAR(project.GetSoundList().GetPlayers()[0]->GetVolume(), minus5000, 1e-9)
      << "5000 is refused";
  JsRun("SetVolumeX('p', 'o')");
  EXPECT_EQ(project.GetSoundList().GetVolume(), 0);
  // The lowest volume is exactly 0, not the small factor 0.00001 that -10000 would give by the
  // formula.
  EXPECT_EQ(project.GetSoundList().GetPlayers()[0]->GetVolume(), 0.0)
      << "a missing volume is silence";
  EXPECT_EQ(JsRun("PlaySound('p', 'o', 'none.wav')"), std::vector<std::string>{});
  EXPECT_EQ(Names().size(), 1u);
}

} // namespace
