// GStreamer: pipelines brought to PLAYING with fakesink, as there is no sound device here.
#include <gst/gst.h>

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>

namespace {

// An element must be in the NULL state before its last reference goes; this also stops its
// streaming threads and closes its files.
struct ElementFree {
  void operator()(GstElement *element) const {
    gst_element_set_state(element, GST_STATE_NULL);
    gst_object_unref(element);
  }
};
using Element = std::unique_ptr<GstElement, ElementFree>;

class GStreamerProbe : public ::testing::Test {
protected:
  static void SetUpTestSuite() { gst_init(nullptr, nullptr); }

  // A parse error can come together with a partly built pipeline. The failure is recorded here and
  // whatever was built is still returned, so callers check for null themselves.
  static Element Launch(const std::string &description) {
    GError *error = nullptr;
    GstElement *pipeline = gst_parse_launch(description.c_str(), &error);
    if (error) {
      ADD_FAILURE() << description << ": " << error->message;
      g_error_free(error);
    }
    return Element(pipeline);
  }

  // Waits for the end of the stream; false on an error message or after timeout.
  static ::testing::AssertionResult WaitForEnd(GstElement *pipeline, GstClockTime timeout) {
    // Both the bus and the message come with a reference of their own, released here. Messages of
    // other types are discarded while waiting.
    GstBus *bus = gst_element_get_bus(pipeline);
    GstMessage *message = gst_bus_timed_pop_filtered(
        bus, timeout, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    gst_object_unref(bus);
    if (!message)
      return ::testing::AssertionFailure() << "no end of stream in time";
    ::testing::AssertionResult result = ::testing::AssertionSuccess();
    // The error text is copied into the result before the GError is freed.
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
      GError *error = nullptr;
      gst_message_parse_error(message, &error, nullptr);
      result = ::testing::AssertionFailure() << error->message;
      g_error_free(error);
    }
    gst_message_unref(message);
    return result;
  }

  // A state change may finish later on other threads, so the result of the first call only rules
  // out an immediate failure; the second call waits up to five seconds for the state to be
  // reached. A failed ASSERT leaves this helper, not the test that called it.
  static void ExpectPlaying(GstElement *pipeline) {
    ASSERT_NE(gst_element_set_state(pipeline, GST_STATE_PLAYING), GST_STATE_CHANGE_FAILURE);
    GstState state = GST_STATE_VOID_PENDING;
    EXPECT_EQ(gst_element_get_state(pipeline, &state, nullptr, 5 * GST_SECOND),
              GST_STATE_CHANGE_SUCCESS);
    EXPECT_EQ(state, GST_STATE_PLAYING);
  }
};

TEST_F(GStreamerProbe, PlaysATestToneIntoFakesink) {
  // The source ends the stream by itself after 25 buffers. fakesink emits "handoff" only when
  // signal-handoffs is on.
  const Element pipeline = Launch("audiotestsrc num-buffers=25 ! audioconvert ! "
                                  "fakesink name=sink sync=true signal-handoffs=true");
  ASSERT_NE(pipeline, nullptr);
  GstElement *sink = gst_bin_get_by_name(GST_BIN(pipeline.get()), "sink");
  ASSERT_NE(sink, nullptr);
  // The handoff callback runs on a streaming thread while the test waits on its own, hence the
  // atomic.
  std::atomic<int> buffers{0};
  g_signal_connect(sink, "handoff",
                   G_CALLBACK(+[](GstElement *, GstBuffer *, GstPad *, gpointer counter) {
                     ++*static_cast<std::atomic<int> *>(counter);
                   }),
                   &buffers);
  // The lookup by name added a reference; the pipeline still holds the sink, so the connected
  // signal stays in place.
  gst_object_unref(sink);

  ExpectPlaying(pipeline.get());
  // The end of stream is announced only after the sink has taken all data, so the count is final
  // when it is checked.
  EXPECT_TRUE(WaitForEnd(pipeline.get(), 10 * GST_SECOND));
  EXPECT_EQ(buffers.load(), 25);
}

TEST_F(GStreamerProbe, PlaybinPlaysAFileIntoFakesink) {
  const qm::test::TempFolder folder("qm_probe_tone");
  const std::filesystem::path file = folder.Path() / "tone.ogg";
  {
    // The inner block matters: leaving it sets the writer to NULL, which closes the file before
    // playbin opens it. Waiting for the end of the stream first lets the muxer finish its output.
    const Element writer = Launch("audiotestsrc num-buffers=20 ! audioconvert ! vorbisenc ! "
                                  "oggmux ! filesink location=\"" +
                                  file.string() + "\"");
    ASSERT_NE(writer, nullptr);
    ASSERT_NE(gst_element_set_state(writer.get(), GST_STATE_PLAYING), GST_STATE_CHANGE_FAILURE);
    ASSERT_TRUE(WaitForEnd(writer.get(), 10 * GST_SECOND));
  }
  ASSERT_GT(std::filesystem::file_size(file), 0u);

  const Element playbin(gst_element_factory_make("playbin", nullptr));
  ASSERT_NE(playbin, nullptr);
  GError *error = nullptr;
  // playbin accepts a URI and not a plain path.
  gchar *uri = gst_filename_to_uri(file.c_str(), &error);
  ASSERT_NE(uri, nullptr) << error->message;
  // playbin takes over both new sinks, so they are not freed here. The property keeps its own copy
  // of the URI, and the null ends the argument list.
  g_object_set(playbin.get(), "uri", uri, "audio-sink",
               gst_element_factory_make("fakesink", nullptr), "video-sink",
               gst_element_factory_make("fakesink", nullptr), nullptr);
  g_free(uri);

  ExpectPlaying(playbin.get());
  // The duration is known only once the file has been opened and its headers read, so the query
  // follows ExpectPlaying.
  gint64 duration = 0;
  EXPECT_TRUE(gst_element_query_duration(playbin.get(), GST_FORMAT_TIME, &duration));
  EXPECT_GT(duration, 0);
  EXPECT_TRUE(WaitForEnd(playbin.get(), 10 * GST_SECOND));
}

} // namespace
