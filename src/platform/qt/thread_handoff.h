#pragma once
// Runs a call on a QObject's thread through QMetaObject::invokeMethod, in a
// form ThreadSanitizer can follow. The system's Qt is not built with it, so
// the mutex and semaphore inside invokeMethod are invisible to it: the
// call's data written by the posting thread and read by the GUI thread would
// be reported as races. In sanitizer builds the hand-over is announced
// explicitly (release before posting, acquire when the call runs, and back
// again for a blocking call), and the accesses Qt makes while it copies the
// call into its event are not recorded. Other builds call invokeMethod
// directly.
#include <QMetaObject>
#include <QObject>
#include <utility>

#if defined(__SANITIZE_THREAD__)
#define TAVREL_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TAVREL_TSAN 1
#endif
#endif

#ifdef TAVREL_TSAN
#include <sanitizer/tsan_interface.h>

#include <memory>
extern "C" void __tsan_ignore_thread_begin();
extern "C" void __tsan_ignore_thread_end();
#endif

namespace qtui {

// `type` is Qt::QueuedConnection or Qt::BlockingQueuedConnection.
template <class F>
void InvokeOn(QObject* context, F call, Qt::ConnectionType type) {
#ifdef TAVREL_TSAN
  auto token = std::make_shared<char>();
  auto announced = [token, call = std::move(call)]() mutable {
    __tsan_acquire(token.get());
    call();
    __tsan_release(token.get());
  };
  __tsan_release(token.get());
  __tsan_ignore_thread_begin();
  QMetaObject::invokeMethod(context, std::move(announced), type);
  __tsan_ignore_thread_end();
  if (type == Qt::BlockingQueuedConnection) __tsan_acquire(token.get());
#else
  QMetaObject::invokeMethod(context, std::move(call), type);
#endif
}

}  // namespace qtui
