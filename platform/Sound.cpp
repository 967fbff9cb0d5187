#include "platform/Sound.h"

#include "platform/File.h"

#include <gst/gst.h>

#include <mutex>

namespace qm {
namespace {

std::mutex g_sinkMutex;
std::string g_sink;

bool InitGStreamer() {
  static std::once_flag once;
  static bool ok = false;
  std::call_once(once, [] { ok = gst_init_check(nullptr, nullptr, nullptr) != FALSE; });
  return ok;
}

// playbin's flags: audio only, with its own volume element, so that a file with pictures
// opens no window and every sink follows the volume.
constexpr guint kAudioOnlyFlags = (1u << 1) | (1u << 4);

GstElement *MakeSink() {
  std::string description;
  {
    std::lock_guard lock(g_sinkMutex);
    description = g_sink;
  }
  if (description.empty())
    return gst_element_factory_make("autoaudiosink", nullptr);
  GError *error = nullptr;
  GstElement *sink = gst_parse_bin_from_description(description.c_str(), TRUE, &error);
  if (error != nullptr) {
    g_error_free(error);
    if (sink != nullptr)
      gst_object_unref(sink);
    return nullptr;
  }
  return sink;
}

// Runs on the thread that posts: notes the end of the stream and drops every message, so the
// bus never fills up without a main loop reading it.
GstBusSyncReply OnBusMessage(GstBus *, GstMessage *message, gpointer data) {
  const GstMessageType type = GST_MESSAGE_TYPE(message);
  if (type == GST_MESSAGE_EOS || type == GST_MESSAGE_ERROR)
    static_cast<std::atomic<bool> *>(data)->store(true);
  gst_message_unref(message);
  return GST_BUS_DROP;
}

} // namespace

void SetSoundSink(const std::string &description) {
  std::lock_guard lock(g_sinkMutex);
  g_sink = description;
}

SoundPlayer::~SoundPlayer() {
  Stop();
}

bool SoundPlayer::Create() {
  Stop();
  if (!InitGStreamer())
    return false;
  GstElement *playbin = gst_element_factory_make("playbin", nullptr);
  if (playbin == nullptr)
    return false;
  GstElement *sink = MakeSink();
  if (sink == nullptr) {
    gst_object_unref(playbin);
    return false;
  }
  // The playbin takes the floating reference of the sink.
  g_object_set(playbin, "audio-sink", sink, "flags", kAudioOnlyFlags, nullptr);
  m_finished.store(false);
  GstBus *bus = gst_element_get_bus(playbin);
  gst_bus_set_sync_handler(bus, OnBusMessage, &m_finished, nullptr);
  gst_object_unref(bus);
  m_pipeline = playbin;
  return true;
}

bool SoundPlayer::Play(const CString &path) {
  if (m_pipeline == nullptr || !FileExists(path))
    return false;
  const std::filesystem::path native = std::filesystem::absolute(NativePath(path));
  gchar *uri = gst_filename_to_uri(native.c_str(), nullptr);
  if (uri == nullptr)
    return false;
  g_object_set(m_pipeline, "uri", uri, nullptr);
  g_free(uri);
  m_finished.store(false);
  if (gst_element_set_state(m_pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
    gst_element_set_state(m_pipeline, GST_STATE_NULL);
    return false;
  }
  m_started = true;
  return true;
}

SoundPlayer::State SoundPlayer::GetState(std::uint32_t timeout) {
  if (m_pipeline == nullptr || !m_started || m_finished.load())
    return State::Stopped;
  GstState current = GST_STATE_NULL;
  GstState pending = GST_STATE_VOID_PENDING;
  const GstStateChangeReturn result = gst_element_get_state(
      m_pipeline, &current, &pending, static_cast<GstClockTime>(timeout) * GST_MSECOND);
  if (result == GST_STATE_CHANGE_FAILURE || m_finished.load())
    return State::Stopped;
  // A change still in progress (a slow preroll) reports the state it is heading for: a
  // started sound is not over just because its decoder has not caught up yet.
  if (result == GST_STATE_CHANGE_ASYNC && pending != GST_STATE_VOID_PENDING)
    current = pending;
  if (current == GST_STATE_PLAYING)
    return State::Running;
  return current == GST_STATE_PAUSED ? State::Paused : State::Stopped;
}

bool SoundPlayer::SetVolume(double gain) {
  if (m_pipeline == nullptr)
    return false;
  g_object_set(m_pipeline, "volume", gain < 0 ? 0.0 : gain, nullptr);
  return true;
}

double SoundPlayer::GetVolume() const {
  if (m_pipeline == nullptr)
    return 0;
  gdouble gain = 0;
  g_object_get(m_pipeline, "volume", &gain, nullptr);
  return gain;
}

void SoundPlayer::Stop() {
  if (m_pipeline == nullptr)
    return;
  // Once in the null state no GStreamer thread of this playbin runs, so the handler can go.
  gst_element_set_state(m_pipeline, GST_STATE_NULL);
  GstBus *bus = gst_element_get_bus(m_pipeline);
  gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
  gst_object_unref(bus);
  gst_object_unref(m_pipeline);
  m_pipeline = nullptr;
  m_started = false;
}

} // namespace qm
