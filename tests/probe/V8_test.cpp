// V8 from libnode: platform, isolate, context, scripts, and one isolate shared by threads.
#include <libplatform/libplatform.h>
#include <v8.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

namespace {

// V8 starts once per process and stays up until the process ends.
void StartV8() {
  // The lambda runs on the first call only; later calls reuse the stored result, so the SetUp of
  // each test can call this freely.
  static const bool started = [] {
    // V8 is given a raw pointer to the platform, so the owner is static and outlives this lambda.
    static std::unique_ptr<v8::Platform> platform = v8::platform::NewDefaultPlatform();
    v8::V8::InitializePlatform(platform.get());
    return v8::V8::Initialize();
  }();
  ASSERT_TRUE(started);
}

class V8Probe : public ::testing::Test {
protected:
  void SetUp() override {
    // A failed ASSERT inside StartV8 returns only from StartV8; this wrapper makes SetUp stop as
    // well.
    ASSERT_NO_FATAL_FAILURE(StartV8());
    // The isolate uses this allocator through a raw pointer, so it must live until Dispose.
    // TearDown runs before the fixture's members are destroyed, which keeps that order.
    allocator.reset(v8::ArrayBuffer::Allocator::NewDefaultAllocator());
    v8::Isolate::CreateParams params;
    params.array_buffer_allocator = allocator.get();
    isolate = v8::Isolate::New(params);
    ASSERT_NE(isolate, nullptr);
  }
  void TearDown() override {
    // TearDown runs even after SetUp failed, when isolate may still be null.
    if (isolate)
      isolate->Dispose();
  }

  // Compiles and runs source in context; an empty handle (and a failure) when it throws.
  static v8::Local<v8::Value> Run(v8::Local<v8::Context> context, const char *source) {
    v8::Isolate *isolate = context->GetIsolate();
    // Handles made here die with this scope; Escape moves the result alone into the caller's
    // HandleScope, which must therefore exist.
    v8::EscapableHandleScope scope(isolate);
    v8::TryCatch tryCatch(isolate);
    v8::Local<v8::String> text = v8::String::NewFromUtf8(isolate, source).ToLocalChecked();
    v8::Local<v8::Script> script;
    v8::Local<v8::Value> result;
    // The short circuit keeps an uncompiled script from being run; tryCatch holds the exception of
    // whichever step failed.
    if (!v8::Script::Compile(context, text).ToLocal(&script) ||
        !script->Run(context).ToLocal(&result)) {
      v8::String::Utf8Value why(isolate, tryCatch.Exception());
      ADD_FAILURE() << source << ": " << (*why ? *why : "?");
      return {};
    }
    return scope.Escape(result);
  }

  std::unique_ptr<v8::ArrayBuffer::Allocator> allocator;
  v8::Isolate *isolate = nullptr;
};

TEST_F(V8Probe, RunsScriptsAndCallsAFunction) {
  v8::Isolate::Scope isolateScope(isolate);
  v8::HandleScope handles(isolate);
  v8::Local<v8::Context> context = v8::Context::New(isolate);
  v8::Context::Scope contextScope(context);

  v8::Local<v8::Value> value = Run(context, "1+2*3");
  ASSERT_FALSE(value.IsEmpty());
  ASSERT_TRUE(value->IsInt32());
  EXPECT_EQ(value.As<v8::Int32>()->Value(), 7);

  ASSERT_FALSE(Run(context, "function join(a, b) { return a + ':' + b.length; }").IsEmpty());
  v8::Local<v8::Value> join = context->Global()
                                  ->Get(context, v8::String::NewFromUtf8Literal(isolate, "join"))
                                  .ToLocalChecked();
  ASSERT_TRUE(join->IsFunction());
  // b.length counts UTF-16 units, not UTF-8 bytes: the second argument has two syllables, so 2
  // although it takes six bytes.
  v8::Local<v8::Value> args[] = {v8::String::NewFromUtf8(isolate, "값").ToLocalChecked(),
                                 v8::String::NewFromUtf8(isolate, "한글").ToLocalChecked()};
  v8::Local<v8::Value> joined =
      join.As<v8::Function>()->Call(context, context->Global(), 2, args).ToLocalChecked();
  EXPECT_EQ(std::string(*v8::String::Utf8Value(isolate, joined)), "값:2");

  // Run would report the exception as a test failure, so this script is compiled and run directly.
  // It compiles, because the unknown name is looked up only when it runs.
  v8::TryCatch tryCatch(isolate);
  v8::Local<v8::Script> broken =
      v8::Script::Compile(context, v8::String::NewFromUtf8Literal(isolate, "undefinedName + 1"))
          .ToLocalChecked();
  EXPECT_TRUE(broken->Run(context).IsEmpty());
  ASSERT_TRUE(tryCatch.HasCaught());
  EXPECT_NE(
      std::string(*v8::String::Utf8Value(isolate, tryCatch.Exception())).find("ReferenceError"),
      std::string::npos);
}

TEST_F(V8Probe, SharesOneIsolateBetweenThreadsWithLocker) {
  v8::Global<v8::Context> shared;
  {
    // The block releases the lock at its end; held any longer, it would block the first thread
    // while this one waits in join.
    v8::Locker locker(isolate);
    v8::Isolate::Scope isolateScope(isolate);
    v8::HandleScope handles(isolate);
    shared.Reset(isolate, v8::Context::New(isolate));
  }

  // Each thread takes the lock in turn and runs a script in the same context.
  const auto runLocked = [this, &shared](const char *source, int *result) {
    // The lock comes before anything that touches the isolate and, destroyed last, is released
    // after the scopes have left it.
    v8::Locker locker(isolate);
    EXPECT_TRUE(v8::Locker::IsLocked(isolate));
    v8::Isolate::Scope isolateScope(isolate);
    v8::HandleScope handles(isolate);
    v8::Local<v8::Context> context = shared.Get(isolate);
    v8::Context::Scope contextScope(context);
    v8::Local<v8::Value> value = Run(context, source);
    *result = value.IsEmpty() ? -1 : value->Int32Value(context).FromMaybe(-1);
  };
  int first = 0;
  std::thread one(runLocked, "var counter = 40; counter", &first);
  one.join();
  int second = 0;
  std::thread two(runLocked, "counter += 2; counter", &second);
  two.join();
  EXPECT_EQ(first, 40);
  EXPECT_EQ(second, 42);

  int both[2] = {0, 0};
  // Each thread holds the lock for its whole loop, so no increment is lost whichever goes first:
  // 42 + 1000 + 1000 = 2042.
  std::thread a(runLocked, "for (var i = 0; i < 1000; ++i) counter++; 0", &both[0]);
  std::thread b(runLocked, "for (var j = 0; j < 1000; ++j) counter++; 0", &both[1]);
  a.join();
  b.join();
  int total = 0;
  runLocked("counter", &total);
  EXPECT_EQ(total, 2042);
  EXPECT_FALSE(v8::Locker::IsLocked(isolate));

  // Resetting the handle touches the isolate, so it needs the lock, which is released before
  // TearDown disposes the isolate.
  v8::Locker locker(isolate);
  shared.Reset();
}

} // namespace
