#pragma once
// Sound playback: each player is a GStreamer playbin of its own that plays on GStreamer's
// threads, so several sounds can sound at once. Players play into autoaudiosink unless
// SetSoundSink names another sink. A player is driven from one thread at a time.
#include "platform/String.h"

#include <atomic>
#include <cstdint>
#include <string>

struct _GstElement;

namespace qm {

// The sink of every player made afterwards, as a gst-launch description
// ("fakesink sync=true", "alsasink device=hw:1"); the empty text restores autoaudiosink.
void SetSoundSink(const std::string &description);

class SoundPlayer {
public:
  enum class State { Stopped, Paused, Running };

  SoundPlayer() = default;
  SoundPlayer(const SoundPlayer &) = delete;
  SoundPlayer &operator=(const SoundPlayer &) = delete;
  ~SoundPlayer();

  // Makes the playbin with its sink. False, and no playbin, when GStreamer or the sink
  // cannot be made.
  bool Create();
  bool HasPipeline() const { return m_pipeline != nullptr; }
  // Starts the file at a path (see File.h) playing from its beginning. False, and nothing
  // plays, without a playbin, for a missing file or when the playbin refuses to start. A file
  // that exists but cannot be decoded starts and ends at once with an error.
  bool Play(const CString &path);
  bool IsStarted() const { return m_started; }
  // Stopped once the stream ended or failed, when nothing was started, or when the playbin
  // is below paused after waiting at most timeout milliseconds for a change in progress; a
  // change still in progress after that reports the state it is heading for.
  State GetState(std::uint32_t timeout);
  // The linear gain: 0 silent, 1 the file's own level. False without a playbin.
  bool SetVolume(double gain);
  // The gain; 0 without a playbin.
  double GetVolume() const;
  // Stops playback and frees the playbin. Does nothing for a player without one.
  void Stop();

private:
  _GstElement *m_pipeline = nullptr;
  bool m_started = false;
  // Set from GStreamer's threads when the stream ends or fails.
  std::atomic<bool> m_finished{false};
};

} // namespace qm
